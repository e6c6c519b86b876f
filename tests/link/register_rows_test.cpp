/*
 * Drives a small register table through a started program and a hand-built window, and checks both
 * directions of the link. A click on a read or save button must put one request line on the wire,
 * or none when the input is refused. A reply passed to show_register_reply must match a row by
 * identifier, function and register, and then changes that row's label. Labels are often preset to
 * "*" so that an untouched one differs from one showing Wait, Done or a value.
 */
#include "link/register_rows.h"

#include <gtest/gtest.h>

#include "../support/program_fixture.h"

namespace bms {
namespace {

using testing::can_line;
using testing::StartedProgram;

// The position is the value on the wire: 0 shows NO and 1 shows YES. A value of 2 has no entry, so
// the row's fallback text appears.
constexpr const char* on_off[] = {"NO", "YES"};

// A small module window of our own: a count, a timeout, an option, a power, a firmware version,
// a start with its leading number and a stop that sends a fixed value.
constexpr RegisterRow probe_rows[] = {
    {.function = '2',
     .number = 0,
     .value_label = "数量",
     .read_button = "读数量",
     .input = "数量框",
     .save_button = "存数量",
     .save_routine = "save_probe_count",
     .rule = {.low = 1}},
    {.function = '2',
     .number = 2,
     .value_label = "关联",
     .read_button = "读关联",
     .input = "关联框",
     .save_button = "存关联",
     .rule = {.input = FieldInput::option},
     .shown = {.shown = FieldShown::option, .options = on_off, .fallback = "Not Set"}},
    {.function = '2',
     .number = 3,
     .value_label = "功率",
     .read_button = "读功率",
     .input = "功率框",
     .save_button = "存功率",
     .rule = {.input = FieldInput::real, .real_low = 0.0001},
     .shown = {.shown = FieldShown::real, .decimals = 1}},
    {.function = '1',
     .number = 0,
     .value_label = "版本",
     .read_button = "读版本",
     .shown_bytes = 4,
     .write_bit = WriteBit::not_examined},
    {.function = '0',
     .number = 0x0A,
     .value_label = "倒计时",
     .input = "倒计时框",
     .save_button = "启动",
     .rule = {.input = FieldInput::leading_number, .low = 1, .high = 255}},
    {.function = '0', .number = 0x0A, .value_label = "倒计时", .save_button = "停止", .fixed_value = "00000000"},
};

constexpr RegisterTable probe_table{
    .window = "ProbeWindow", .request_identifier = "09A21040", .reply_identifier = "09A21050", .rows = probe_rows};

class RegisterRows : public ::testing::Test {
protected:
    // The window gets each control that the rows name by its text, and then passes into the
    // program's ownership; the fixture keeps a plain pointer for lookups. The last take_sent drops
    // whatever opening the link put out, so a test sees only its own traffic.
    RegisterRows() {
        install_register_table(t.p(), probe_table);
        auto w = std::make_unique<ui::Window>(*t.platform, "ProbeWindow");
        for (const char* label : {"数量", "关联", "功率", "版本", "倒计时"})
            w->add_control(label, ui::ControlKind::label);
        for (const char* edit : {"数量框", "功率框", "倒计时框"}) w->add_control(edit, ui::ControlKind::edit);
        w->add_control("关联框", ui::ControlKind::combo).set_items({"NO", "YES"});
        for (const char* button :
             {"读数量", "存数量", "读关联", "存关联", "读功率", "存功率", "读版本", "启动", "停止"})
            w->add_control(button, ui::ControlKind::button);
        window = t.p().open_built_window(std::move(w));
        t.open_direct_link();
        t.take_sent();
    }
    ui::Control& c(const char* name) { return window->control(name); }
    // Types into the input, clicks the button and returns what went out.
    std::vector<std::string> save(const char* input, const char* text, const char* button) {
        c(input).set_text(text);
        c(button).user_click();
        return t.take_sent();
    }
    void reply(const std::string& word1, const std::string& word2) {
        show_register_reply(t.p(), probe_table, "09A21050", word1, word2);
    }

    StartedProgram t;
    ui::Window* window = nullptr;
};

// The second character of the first word is the function and its tail the register: function 2,
// register 3 gives 02000003. The data word of a read is all zeros.
TEST_F(RegisterRows, ReadWritesWaitAndAsksForTheRegister) {
    c("功率").set_text("*");
    c("读功率").user_click();
    EXPECT_EQ(c("功率").text(), "Wait");
    EXPECT_EQ(t.take_sent(), std::vector{can_line("09A21040", "02000003", "00000000")});
    c("读版本").user_click();
    EXPECT_EQ(t.take_sent(), std::vector{can_line("09A21040", "01000000", "00000000")});
}

// One-byte values that do not fit their field are refused, never wrapped onto the wire.
TEST_F(RegisterRows, IntegerSavesFollowTheFieldWidth) {
    // The row's lower bound is 1 and one byte ends at 255, so 1 goes out as 01 and 255 as FF,
    // followed by zeros up to eight digits. 0, -3, 256 and 300 are out of range, and text that is
    // no number is refused as well.
    struct Case {
        const char* typed;
        const char* word2;  // nullptr: refused
    } cases[] = {
        {"1", "01000000"}, {"255", "FF000000"}, {"300", nullptr}, {"256", nullptr},
        {"0", nullptr},    {"-3", nullptr},     {"abc", nullptr}, {"", nullptr},
    };
    for (const Case& k : cases) {
        // Cleared for each case, so a 1 left by an earlier refusal cannot pass for this case's
        // result.
        t.p().state.error_flag = 0;
        c("数量").set_text("*");
        const auto sent = save("数量框", k.typed, "存数量");
        if (k.word2) {
            EXPECT_EQ(sent, std::vector{can_line("09A21040", "82000000", k.word2)}) << k.typed;
            EXPECT_EQ(c("数量").text(), "Wait") << k.typed;
            EXPECT_EQ(t.p().state.error_flag, 0) << k.typed;
        } else {
            EXPECT_TRUE(sent.empty()) << k.typed;
            EXPECT_EQ(c("数量").text(), "*") << k.typed;
            EXPECT_EQ(t.p().state.error_flag, 1) << k.typed;
        }
    }
}

TEST_F(RegisterRows, RealSavesNeedAFiniteNumberAtTheBound) {
    // The value travels as the bits of a 32-bit float: 1500 is 1.46484375 times 2^10, hence
    // 44BB8000. The bound 0.0001 itself is accepted. Exponent notation is refused, and so is the
    // 40-digit number, about 1.2e39, which lies beyond the float range.
    struct Case {
        const char* typed;
        const char* word2;
    } cases[] = {
        {"0.0001", "38D1B717"}, {"1500", "44BB8000"}, {"0.00009", nullptr},
        {"0", nullptr},         {"1e3", nullptr},     {"1234567890123456789012345678901234567890", nullptr},
    };
    for (const Case& k : cases) {
        t.p().state.error_flag = 0;
        const auto sent = save("功率框", k.typed, "存功率");
        if (k.word2)
            EXPECT_EQ(sent, std::vector{can_line("09A21040", "B2000003", k.word2)}) << k.typed;
        else
            EXPECT_TRUE(sent.empty() && t.p().state.error_flag == 1) << k.typed;
    }
}

TEST_F(RegisterRows, OptionSaveSendsTheItemIndexAndNeedsASelection) {
    c("关联框").set_index(1);
    c("存关联").user_click();
    EXPECT_EQ(t.take_sent(), std::vector{can_line("09A21040", "82000002", "01000000")});
    // Index -1 means that nothing is selected, so there is no item index to send.
    c("关联框").set_index(-1);
    c("存关联").user_click();
    EXPECT_TRUE(t.take_sent().empty());
    EXPECT_EQ(t.p().state.error_flag, 1);
}

TEST_F(RegisterRows, LeadingNumberSendsItsIntegerPartAndFixedSavesSendTheirValue) {
    // 12.7 is cut to 12, not rounded, and 12 is 0C. 300 and 0 fall outside the row's 1 to 255.
    EXPECT_EQ(save("倒计时框", "12.7", "启动"), std::vector{can_line("09A21040", "8000000A", "0C000000")});
    EXPECT_TRUE(save("倒计时框", "300", "启动").empty());
    EXPECT_TRUE(save("倒计时框", "0", "启动").empty());
    // The stop row shares function and register with the start row; only its fixed data word,
    // which needs no input, differs.
    c("停止").user_click();
    EXPECT_EQ(t.take_sent(), std::vector{can_line("09A21040", "8000000A", "00000000")});
}

// Character 1 with bit 3 set acknowledges; any other character, also a non-hexadecimal one, carries
// the value.
TEST_F(RegisterRows, RepliesAreRecognisedByTheWriteBitFunctionAndRegister) {
    // a is 1010 and F is 1111, both with bit 3 set, so the label shows Done; 7 is 0111 and shows
    // the value, 2C being 44. The version row does not examine the write bit, so 81000000 still
    // shows a value, and it reads four bytes: 0000012C is 300.
    struct Case {
        const char* word1;
        const char* word2;
        const char* label;
        const char* shown;
    } cases[] = {
        {"82000000", "07000000", "数量", "Done"},       {"a2000000", "07000000", "数量", "Done"},
        {"F2000000", "07000000", "数量", "Done"},       {"02000000", "07000000", "数量", "7"},
        {"72000000", "2C000000", "数量", "44"},         {"G2000000", "FF000000", "数量", "255"},
        {"02000002", "01000000", "关联", "YES"},        {"02000002", "02000000", "关联", "Not Set"},
        {"02000003", "44BB8000", "功率", "1500.0"},     {"01000000", "0000012C", "版本", "300"},
        {"81000000", "FFFFFFFF", "版本", "4294967295"}, {"01000000", "00000000", "版本", "0"},
    };
    for (const Case& k : cases) {
        c(k.label).set_text("*");
        reply(k.word1, k.word2);
        EXPECT_EQ(c(k.label).text(), k.shown) << k.word1 << " " << k.word2;
    }
}

TEST_F(RegisterRows, RepliesOutsideTheTableChangeNothing) {
    for (const char* label : {"数量", "关联", "功率", "版本", "倒计时"}) c(label).set_text("*");
    EXPECT_FALSE(show_register_reply(t.p(), probe_table, "09A21050", "02000007", "01000000"));
    EXPECT_FALSE(show_register_reply(t.p(), probe_table, "09A21050", "03000000", "01000000"));
    EXPECT_FALSE(show_register_reply(t.p(), probe_table, "09A21051", "02000000", "01000000"));
    for (const char* label : {"数量", "关联", "功率", "版本", "倒计时"}) EXPECT_EQ(c(label).text(), "*") << label;
}

// The name comes from the row's save_routine, and running it sends what the save button would. An
// unknown name returns false, while adding a name already taken throws std::logic_error.
TEST_F(RegisterRows, SaveRoutinesRunByNameAndANameGivenTwiceFails) {
    c("数量框").set_text("2");
    EXPECT_TRUE(t.p().run_save_routine("save_probe_count"));
    EXPECT_EQ(t.take_sent(), std::vector{can_line("09A21040", "82000000", "02000000")});
    EXPECT_FALSE(t.p().run_save_routine("save_probe_cuont"));
    EXPECT_THROW(t.p().add_save_routine("save_probe_count", [] {}), std::logic_error);
}

}  // namespace
}  // namespace bms
