// ParallelUnitWindow: the parallel-operation address of a storage unit (its number among storage
// systems running in parallel) and the parallel-unit module's firmware version, through its
// registers on 09A0FFF0 (answers on 09A1FFF1).
#include "app/window_description.h"
#include "link/register_rows.h"

namespace bms {

namespace {

constexpr RegisterRow parallel_unit_rows[] = {
    version_row('1', 0, "固件版本值显示标签", "读取固件版本按钮"),
    setting_row('2', 0, "并机地址值显示标签", "读取并机地址按钮", "并机地址设置编辑框", "保存并机地址按钮",
                {.input = FieldInput::integer, .bytes = 1, .low = 0, .high = 255}),
};

constexpr RegisterTable parallel_unit_table{
    .window = "ParallelUnitWindow",
    .request_identifier = "09A0FFF0",
    .reply_identifier = "09A1FFF1",
    .rows = parallel_unit_rows,
};
constexpr const RegisterTable* parallel_unit_tables[] = {&parallel_unit_table};

void decode_parallel_unit_reply(Program& p, const std::string& identifier, const std::string& data_word_1,
                                const std::string& data_word_2) {
    show_register_reply(p, parallel_unit_table, identifier, data_word_1, data_word_2);
}

constexpr WindowDecoder parallel_unit_decoders[] = {{"decode_parallel_unit_reply", decode_parallel_unit_reply}};

}  // namespace

BMS_WINDOW_DESCRIPTION(ParallelUnitWindow) {
    static const WindowDescription d{
        .name = "ParallelUnitWindow",
        .releases = {"20250101"},
        .open_button = "储能单元并机设置按钮",
        .shutdown_place = 17,
        .shutdown_in = {"20250101"},
        .decoders = parallel_unit_decoders,
        .register_tables = parallel_unit_tables,
    };
    return d;
}

}  // namespace bms
