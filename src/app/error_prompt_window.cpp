/*
 * Opens, captions and closes the prompt shown after a failed input or link. Opening goes through
 * the window's catalogue description; the binder attaches the handlers, and the created event then
 * writes the texts, so they are in place for the language selected at that moment.
 */
#include "app/error_prompt_window.h"

#include "app/language.h"
#include "app/program.h"
#include "app/window_catalogue.h"

namespace bms {

namespace {

constexpr const char* window_name = "ErrorPromptWindow";

// The newest release adds a fourth line; the English second line of the earlier ones starts "2,".
const char* prompt_text(const Program& p, bool chinese) {
    const bool newest = p.release.at_least("20250101");
    if (chinese)
        return newest
                   ? "1、请检查输入的参数、数值、密码等是否符合要求；\r\n2、通信连接出现了问题，比如串口、网络等；\r\n"
                     "3、几秒后本提示窗自动关闭\r\n4、请参考说明书进行调试"
                   : "1、请检查输入的参数、数值、密码等是否符合要求；\r\n2、通信连接出现了问题，比如串口、网络等；\r\n"
                     "3、几秒后本提示窗自动关闭";
    return newest ? "1. Please check whether the input parameters, values and passwords meet the requirements;\r\n"
                    "2. communication connection problems, such as serial port, network, etc.;\r\n"
                    "3. This prompt window will close automatically after a few seconds\r\n"
                    "4. Please refer to the instruction manual for debugging."
                  : "1. Please check whether the input parameters, values and passwords meet the requirements;\r\n"
                    "2, communication connection problems, such as serial port, network, etc.;\r\n"
                    "3. This prompt window will close automatically after a few seconds";
}

}  // namespace

void caption_error_window(Program& p) {
    ui::Window* w = p.window(window_name);
    if (!w) return;
    // Read once, so that text, title and button agree. With MainWindow closed is_chinese is false
    // and the prompt is in English.
    const bool chinese = is_chinese(p);
    w->control("错误提示内容标签").set_text(prompt_text(p, chinese));
    w->set_title(chinese ? "出现了错误" : "An error has occurred");
    w->control("关闭错误提示窗口的按钮").set_text(chinese ? "关闭提示" : "Close prompt");
}

void show_error_window(Program& p) {
    // Repeated calls while an error lasts end here, so the open prompt is neither rebuilt nor
    // moved.
    if (p.window_exists(window_name)) return;
    open_described_window(p, window_name);
}

// destroy_window ignores a name that is not open, so a second call does nothing.
void close_error_window(Program& p) {
    p.destroy_window(window_name);
}

void install_error_prompt_window(Program& program) {
    program.add_window_binder(window_name, [](Program& p, ui::Window& w) {
        // Looked up without being used, so a definition that lacks the label fails when the window
        // is created, not when the text is written.
        w.control("错误提示内容标签");
        w.control("关闭错误提示窗口的按钮").on_click = [&p] { close_error_window(p); };
        w.on_created = [&p] { caption_error_window(p); };
    });
}

// The description is built once, on the first call. Its name has to equal window_name, under which
// the binder is registered and the window is opened and destroyed.
BMS_WINDOW_DESCRIPTION(ErrorPromptWindow) {
    static const WindowDescription d{
        .name = "ErrorPromptWindow",
        .placement = Placement::centred_on_main,
        .shutdown_place = 5,
        .shutdown_in = {"20230817"},
        .install = install_error_prompt_window,
    };
    return d;
}

}  // namespace bms
