/*
 * Checks the caption tables against the window definitions of the releases, and the language
 * switch on a running program. The reference is usually a fresh window from definition_of, so a
 * difference points to the table or the switch. key_of and shown_texts build the same keys, which
 * lets table rows be laid over a map of what a window shows and whole maps be compared. The switch
 * tests go between English and Chinese by clicking the radio buttons or by calling the apply
 * functions directly.
 */
#include "app/language.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../support/program_fixture.h"
#include "app/caption_tables.h"
#include "ui/form_loader.h"

namespace bms {
namespace {

using testing::StartedProgram;

// The bilingual windows whose captions come from a caption table.
const char* const table_windows[] = {"MainWindow", "EnvironmentMonitorWindow", "SwitchControlWindow",
                                     "PositionInfoWindow", "HeatingCoolingWindow"};

bool has_caption(ui::ControlKind k) {
    using K = ui::ControlKind;
    return k == K::label || k == K::button || k == K::check || k == K::radio || k == K::group;
}

// A byte outside ASCII is enough, so in UTF-8 a lone degree sign would count as well. The unsigned
// char matters: where plain char is signed, a byte such as 0xE5 would read as negative and never
// reach 0x80.
bool holds_chinese(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80) return true;
    return false;
}

// A window as its definition builds it for the release, untouched by any routine.
std::unique_ptr<ui::Window> definition_of(StartedProgram& t, const std::string& window, const std::string& version) {
    // The version comes from the argument, but the placeholders are those of the program running
    // in t, even when the definition of another release is built.
    return ui::build_window(*t.platform, window, ui::FormContext{version, t.p().form_placeholders()});
}
std::unique_ptr<ui::Window> definition_of(StartedProgram& t, const std::string& window) {
    return definition_of(t, window, t.p().release.version);
}

// An empty control stands for the window title, whatever the page. A page of 0 or more names a tab
// page, so control X with page 2 gives X#2; a negative page means the control's own text.
// shown_texts has to keep to the same scheme.
std::string key_of(const CaptionRow& row) {
    if (row.control.empty()) return "(title)";
    if (row.page >= 0) return row.control + "#" + std::to_string(row.page);
    return row.control;
}

// What a window shows: the title, every caption and every tab page.
std::map<std::string, std::string> shown_texts(const ui::Window& w) {
    std::map<std::string, std::string> texts{{"(title)", w.title()}};
    for (const ui::Control* c : w.controls()) {
        texts[c->name()] = c->text();
        for (size_t i = 0; i < c->pages().size(); ++i) texts[c->name() + "#" + std::to_string(i)] = c->pages()[i];
    }
    return texts;
}

// Picks the text by the same three cases as key_of. The page goes through at(), so a number beyond
// the control's pages throws instead of reading past the end.
std::string row_text(const ui::Window& w, const CaptionRow& row) {
    if (row.control.empty()) return w.title();
    const ui::Control& c = w.control(row.control);
    return row.page >= 0 ? c.pages().at(static_cast<size_t>(row.page)) : c.text();
}

TEST(CaptionTables, EveryRowNamesACaptionedControlOfTheReleasesDefinition) {
    StartedProgram t;
    for (const Release& r : all_releases()) {
        for (const char* window : table_windows) {
            if (!ui::form_exists(window)) continue;  // lands with its own window
            const auto def = definition_of(t, window, r.version);
            std::set<std::string> seen;
            for (const CaptionRow& row : caption_rows(window, r)) {
                SCOPED_TRACE(r.version + " " + window + " " + key_of(row));
                EXPECT_TRUE(seen.insert(key_of(row)).second) << "twice in the table";
                EXPECT_FALSE(row.english.empty());
                if (row.control.empty()) continue;
                const ui::Control* c = def->find(row.control);
                // This has to be an ASSERT: c is dereferenced below, so a missing control must end
                // the test here.
                ASSERT_NE(c, nullptr) << "not in the window definition";
                if (row.page >= 0) {
                    ASSERT_EQ(c->kind(), ui::ControlKind::tabs);
                    EXPECT_LT(row.page, static_cast<int>(c->pages().size()));
                } else {
                    EXPECT_TRUE(has_caption(c->kind())) << ui::kind_name(c->kind());
                }
                // A window whose table gives all its Chinese texts must agree with its definition.
                if (std::string(window) != "MainWindow" && row.chinese) {
                    EXPECT_EQ(*row.chinese, row_text(*def, row));
                }
            }
        }
    }
}

TEST(CaptionTables, MainWindowListsItsControlsAndTabsPerRelease) {
    // Counts either the plain control rows or the tab page rows, without the title. The == binds
    // tighter than &&, so a row with page 0 adds 1 when tab_pages is true and 0 when it is false.
    auto count = [](const char* version, bool tab_pages) {
        int n = 0;
        for (const CaptionRow& row : caption_rows("MainWindow", *find_release(version)))
            n += !row.control.empty() && (row.page >= 0) == tab_pages;
        return n;
    };
    EXPECT_EQ(count("20250101", false), 285);
    EXPECT_EQ(count("20250101", true), 22);
    EXPECT_EQ(count("20230819", true), 22);
    EXPECT_EQ(count("20230817", true), 18);

    // Exactly four controls write a Chinese text of their own, and it is not their definition's.
    StartedProgram t;
    const auto def = definition_of(t, "MainWindow");
    std::set<std::string> overridden;
    for (const CaptionRow& row : caption_rows("MainWindow", newest_release()))
        if (row.chinese) {
            overridden.insert(row.control);
            EXPECT_NE(*row.chinese, def->control(row.control).text());
        }
    EXPECT_EQ(overridden, (std::set<std::string>{"恢复默认密码提示标签", "安装BIC数量标记标签", "BIC检测周期标记标签",
                                                 "选择BMC型号标记"}));
}

// The other way round: a Chinese caption of MainWindow that the table leaves alone must be one of
// those that stay Chinese in both languages.
TEST(CaptionTables, MainWindowChineseCaptionsOutsideTheTableAreTheOnesThatStay) {
    // The lookup runs from a definition's controls to this list, so a name found in a single
    // release does no harm in the others. A new Chinese caption outside the charging pages needs a
    // table row or an entry here.
    const std::set<std::string> stay_chinese = {
        "通信按钮",  // translated by its own rule
        "分组框2",
        "简体中文单选框",      // the language group reads in both languages
        "充放电预计时间标签",  // a value label its decoder writes in the current language
        "分组框1",
        "额定kWh标记标签",
        "限制最大放电电流标记标签",
        "读限制最大放电电流按钮",
        "保存限制最大放电电流按钮",
        "限制放电百分比标记标签",
        "读限制放电百分比按钮",
        "保存限制放电百分比按钮",
        "限制最大充电电流标记标签",
        "读限制最大充电电流按钮",
        "保存限制最大充电电流按钮",
        "限制充电百分比标记标签",
        "读限制充电百分比按钮",
        "保存限制充电百分比按钮",
        "BIC断线故障压差标记标签",
        "读BIC断线故障压差按钮",
        "保存BIC断线故障压差按钮",
        "BIC断线预警压差标记标签",
        "读BIC断线预警压差按钮",
        "保存BIC断线预警压差按钮",
        "BIC校准按钮",
        "打开出厂标定功能按钮",
        "打开直流电能表信息窗口按钮",
        "储能单元并机设置按钮",
        "打开充电模块设置窗口按钮",
        "打开EMS设置窗口按钮",
        "打开MPPT设置窗口按钮",
        "打开PCS设置窗口按钮",
        "打开电能表信息窗口按钮",
        "控制退出故障状态分组框",  // 20230307 only
    };
    StartedProgram t;
    for (const Release& r : all_releases()) {
        const auto def = definition_of(t, "MainWindow", r.version);
        std::set<std::string> captioned;
        for (const CaptionRow& row : caption_rows("MainWindow", r)) captioned.insert(row.control);
        // Everything on the GB/T charging pages stays Chinese.
        auto on_charging_pages = [&](const ui::Control* c) {
            // Climbs from parent to parent by name until it meets the charging tab control, a
            // control without a parent, or a name the definition does not hold.
            for (; c && !c->parent.empty(); c = def->find(c->parent))
                if (c->parent == "国标充电设置项目选择夹") return true;
            return false;
        };
        for (const ui::Control* c : def->controls()) {
            if (!has_caption(c->kind()) || !holds_chinese(c->text()) || captioned.count(c->name())) continue;
            EXPECT_TRUE(stay_chinese.count(c->name()) || on_charging_pages(c))
                << r.version << ": " << c->name() << " (" << c->text() << ") is neither translated nor meant to stay";
        }
    }
}

// English and back: the table's captions show their window-definition texts again (the four
// overrides their own), the English captions return unchanged, and nothing outside the table moves.
TEST(LanguageSwitch, EnglishAndBackRestoresTheWindowDefinitionTexts) {
    for (const Release& r : all_releases()) {
        SCOPED_TRACE(r.version);
        StartedProgram t(r.version.c_str());  // no settings file: starts in English
        for (const char* window : table_windows) t.p().open_window(window);
        ui::Control& english = t.control("英文单选框");
        ui::Control& chinese = t.control("简体中文单选框");
        std::map<std::string, std::map<std::string, std::string>> in_english, in_chinese;
        for (const char* window : table_windows) {
            ui::Window* w = t.p().window(window);
            if (!w) continue;
            in_english[window] = shown_texts(*w);
            const auto def = definition_of(t, window);
            // The Chinese expectation starts as a copy of the English texts, and the table's rows
            // then replace their entries. Whatever the table does not list must therefore read the
            // same in both languages.
            std::map<std::string, std::string>& expected = in_chinese[window] = in_english[window];
            for (const CaptionRow& row : caption_rows(window, r))
                expected[key_of(row)] = row.chinese ? *row.chinese : row_text(*def, row);
        }
        // These two texts follow rules of their own. They are set after the loop, which would
        // otherwise overwrite them with the copied entry for MainWindow.
        in_chinese["MainWindow"]["(title)"] = t.p().state.chinese_title;
        in_chinese["MainWindow"]["通信按钮"] = "开始";

        // The second round starts from texts the switch itself wrote, which shows a loss that a
        // single pass could leave unseen.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(chinese.user_click());
            for (const auto& [window, expected] : in_chinese)
                EXPECT_EQ(shown_texts(*t.p().window(window)), expected) << window << " in Chinese, round " << round;
            ASSERT_TRUE(english.user_click());
            for (const auto& [window, before] : in_english)
                EXPECT_EQ(shown_texts(*t.p().window(window)), before) << window << " back in English";
        }
    }
}

TEST(LanguageSwitch, ConnectButtonTranslatesOnlyItsTwoExactCaptions) {
    struct Case {
        const char* before;
        bool to_english;
        const char* after;
    } cases[] = {
        {"开始", true, "Start"},  {"停止", true, "Stop"},  {"Start", false, "开始"},  {"Stop", false, "停止"},
        {"Start", true, "Start"}, {"开始", false, "开始"}, {"start", false, "start"}, {"停止 ", true, "停止 "},
        {"", true, ""},           {"Stop", true, "Stop"},
    };
    StartedProgram t;
    ui::Control& button = t.control("通信按钮");
    // Calling the functions directly lets a caption be taken in either direction from any text. A
    // lower-case start or a trailing space is no match and stays, as does a caption already in the
    // target language.
    for (const auto& c : cases) {
        button.set_text(c.before);
        if (c.to_english)
            apply_english_language(t.p());
        else
            apply_chinese_language(t.p());
        EXPECT_EQ(button.text(), c.after) << c.before << (c.to_english ? " to English" : " to Chinese");
    }
}

TEST(LanguageSwitch, NewVersionHintFollowsTheLanguageOnlyWhileAVersionIsPending) {
    StartedProgram t;
    ui::Control& hint = t.control("新版提示");
    // A marker that is neither hint text: if it survives both calls, the hint was not touched.
    hint.set_text("x");
    apply_chinese_language(t.p());
    apply_english_language(t.p());
    EXPECT_EQ(hint.text(), "x");
    t.p().state.new_version_available = 1;
    apply_chinese_language(t.p());
    EXPECT_EQ(hint.text(), "请升级新版本");
    apply_english_language(t.p());
    EXPECT_EQ(hint.text(), "Please upgrade to a new version");
}

// The reference-only line goes out before the captions change, in 20230307 after them.
TEST(LanguageSwitch, ReferenceOnlyLineComesBeforeTheCaptionsButInTheOldestRelease) {
    for (const char* version : {"20250101", "20230817", "20230307"}) {
        StartedProgram t(version);
        // Going to Chinese before the hook is set makes the English click below a real change and
        // keeps this first click out of the record.
        t.control("简体中文单选框").user_click();
        std::vector<std::string> titles_when_logged;
        // The title tells the order: if it is still Chinese when the line arrives, the captions
        // had not changed yet.
        t.p().hooks.log_message = [&](const std::string& text) {
            EXPECT_EQ(text, "English translation is for reference only");
            titles_when_logged.push_back(t.p().main().title());
        };
        t.control("英文单选框").user_click();
        t.control("简体中文单选框").user_click();
        const std::string& expected =
            std::string(version) == "20230307" ? t.p().state.english_title : t.p().state.chinese_title;
        // Two clicks must give one entry, so going back to Chinese may not log the line.
        EXPECT_EQ(titles_when_logged, std::vector<std::string>{expected}) << version;
        // The hook refers to titles_when_logged, which is destroyed before t because it was
        // declared later, so the hook must not outlive this block.
        t.p().hooks.log_message = nullptr;
    }
}

TEST(CaptionTables, SwitchWindowRowsAreNumberedByRelease) {
    auto names = [](const char* version) {
        std::vector<std::string> out;
        for (const CaptionRow& row : caption_rows("SwitchControlWindow", *find_release(version)))
            out.push_back(row.control.empty() ? "(title)" : row.control + "=" + row.english);
        return out;
    };
    const auto newest = names("20250101");
    // One title row and five rows for each of eight switches make 41. Counting the switches from
    // 0, switch n starts at row 1 + 5n: the second at 6, the eighth at 36. The size is asserted
    // first because the rows are then indexed.
    ASSERT_EQ(newest.size(), 41u);
    EXPECT_EQ(newest[0], "(title)");
    EXPECT_EQ(newest[1], "开关0标记标签=SW0");
    EXPECT_EQ(newest[5], "开关0关闭_按钮=OFF");
    EXPECT_EQ(newest[6], "开关1标记标签=SW1");
    EXPECT_EQ(newest[40], "开关7关闭_按钮=OFF");
    for (const char* older : {"20240830", "20230817"}) {
        const auto rows = names(older);
        ASSERT_EQ(rows.size(), 41u) << older;
        EXPECT_EQ(rows[1], "开关1标记标签=SW1");
        EXPECT_EQ(rows[36], "开关8标记标签=SW8");
    }
}

}  // namespace
}  // namespace bms
