// The settings file and the factory gate at start-up, and the settings writer: whatever bms_user.txt
// and BMS_Factory.txt hold, start-up leaves both files byte for byte as they were, shows the factory
// buttons exactly when the factory file has content and keeps that content as factory_id_prefix; a
// successful connect writes a file that reads back to the same controls, so writing it again after
// the next start gives the same bytes.
//
// Input: byte 0 chooses the release; the rest is the settings file, then, after the first NUL byte
// (when there is one), the factory file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "text/conversions.h"

namespace {

using bms::fuzz::expect_equal;

// The link the main window names can be opened, so a press of the communication button succeeds
// unless the program itself refuses (a BMC number out of range, say).
void offer_the_named_link(bms::fuzz::StartedProgram& run) {
    ui::Window& w = run.program->main();
    for (int n = 1; n <= 32; ++n) run.platform->add_serial_port("COM" + std::to_string(n));
    run.platform->add_tcp_server(w.control("服务器地址编辑框").text(),
                                 bms::decimal_text_to_int32(w.control("服务器端口编辑框").text()));
}

std::string read(bms::fuzz::StartedProgram& run, const char* name) {
    return run.platform->read_file(name).value_or("(no file)");
}

// Presses the communication button; the settings file as it is afterwards.
std::string connect_and_read_settings(bms::fuzz::StartedProgram& run) {
    offer_the_named_link(run);
    run.program->main().control("通信按钮").user_click();
    return read(run, "bms_user.txt");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bms::Release& release = bms::fuzz::release_from(data[0]);
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t nul = rest.find('\0');
    const std::string settings(rest.substr(0, nul));
    const std::optional<std::string> factory =
        nul == std::string_view::npos ? std::nullopt : std::optional<std::string>(rest.substr(nul + 1));

    bms::fuzz::empty_program_directory();
    std::string written;
    {
        ui::HeadlessPlatform files(bms::fuzz::program_directory());
        files.write_file("bms_user.txt", settings, false);
        if (factory) files.write_file("BMS_Factory.txt", *factory, false);
    }
    {
        bms::fuzz::StartedProgram run(release);
        expect_equal("bms_user.txt after start-up", settings, read(run, "bms_user.txt"));
        expect_equal("BMS_Factory.txt after start-up", factory.value_or("(no file)"), read(run, "BMS_Factory.txt"));
        const bool shown = factory && !factory->empty();
        ui::Window& w = run.program->main();
        expect_equal("factory button shown", shown ? "1" : "0", w.control("打开出厂标定功能按钮").visible() ? "1" : "0");
        expect_equal("BIC calibration button shown", shown ? "1" : "0", w.control("BIC校准按钮").visible() ? "1" : "0");
        expect_equal("factory_id_prefix", shown ? *factory : "", run.state("factory_id_prefix"));

        written = connect_and_read_settings(run);
        // Either nothing was written or the file is the controls' values.
        if (written == settings) return 0;
    }
    bms::fuzz::StartedProgram again(release);
    expect_equal("bms_user.txt after the next start-up", written, read(again, "bms_user.txt"));
    expect_equal("bms_user.txt written again", written, connect_and_read_settings(again));
    return 0;
}
