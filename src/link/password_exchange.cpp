/*
 * Encodes passwords as GBK byte codes and sends them on two paths that share one length check and
 * one line builder. A password change runs from the button through the link check, the comparison
 * of the two boxes and the length check; the remote answer is reached through a hook and begins at
 * the length check. Either path ends in send_line or raises error_flag.
 */
#include "link/password_exchange.h"

#include "app/language.h"
#include "app/program.h"
#include "link/request_sender.h"
#include "text/conversions.h"
#include "text/gbk.h"

namespace bms {

namespace {

constexpr const char* too_long_message = "The password is too long";

std::string password_line(Program& p, const char* kind, std::string_view password) {
    return "T," + bmc_number_field(p) + "," + kind + "," + encode_password_groups(password) + "\r\n";
}

}  // namespace

std::string encode_password_groups(std::string_view password) {
    std::string bytes = utf8_to_gbk(password);
    // Taken before the padding, so the count is the real one: "1234" gives
    // "04313233,34303030,30303030,".
    const size_t length = bytes.size();
    bytes.append(17, '0');  // bytes 1..11 always exist
    std::string groups = integer_to_hex2(static_cast<int32_t>(length));
    for (size_t i = 0; i < max_password_bytes; ++i) {
        if (i == 3 || i == 7) groups += ",";
        // The cast keeps bytes of 0x80 and above positive; where char is signed, a Chinese
        // character's bytes would otherwise turn negative.
        groups += integer_to_hex2(static_cast<unsigned char>(bytes[i]));
    }
    return groups + ",";
}

bool is_link_running(const Program& p) {
    return p.state.link_open == 1;
}

bool check_password_length(Program& p, std::string_view password) {
    if (gbk_byte_count(password) <= max_password_bytes) return true;
    call_hook(p.hooks.log_message, std::string(too_long_message));
    return false;
}

void send_remote_password(Program& p) {
    const std::string& password = p.main().control("远程密码编辑框").text();
    if (!check_password_length(p, password)) {
        p.state.error_flag = 1;
        return;
    }
    // No connected check: a "B" line only arrives on an open link.
    send_line(p, password_line(p, "C", password));
}

void change_bms_password(Program& p) {
    if (!is_link_running(p)) {
        call_hook(p.hooks.log_message, std::string("BMS not connected!\r\n"));
        p.state.error_flag = 1;
        return;
    }
    ui::Window& w = p.main();
    const std::string& password = w.control("新密码编辑框").text();
    // The length is checked only when both boxes agree.
    if (password == w.control("重复输入密码编辑框").text() && check_password_length(p, password)) {
        w.control("修改密码状态标签").set_text("Wait");
        send_line(p, password_line(p, "E", password));
        return;
    }
    // Both a mismatch and an overlong password end here, so the second logs two messages: the
    // length one and this one.
    p.state.error_flag = 1;
    const bool chinese = is_chinese(p);
    call_hook(p.hooks.log_message, std::string(chinese ? "请正确输入！\r\n" : "Please input correctly!\r\n"));
}

void install_password_exchange(Program& program) {
    program.add_window_binder("MainWindow", [](Program& p, ui::Window& w) {
        for (const char* name :
             {"通信按钮", "远程密码编辑框", "新密码编辑框", "重复输入密码编辑框", "修改密码状态标签", "简体中文单选框"})
            w.control(name);
        w.control("修改密码按钮").on_click = [&p] { change_bms_password(p); };
    });
    program.hooks.send_remote_password = [p = &program] { send_remote_password(*p); };
}

}  // namespace bms
