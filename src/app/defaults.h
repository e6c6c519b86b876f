#pragma once
// The one home of the settings whose values the program ships with. Nothing else spells them out.
namespace bms::defaults {

inline constexpr const char* support_address = "support.bms-tools.example";
inline constexpr const char* default_server_address = "bms-gateway.example";
inline constexpr const char* default_remote_password = "123456";
inline constexpr const char* update_server_host = "update.bms-tools.example";
inline constexpr int update_server_port = 3050;
inline constexpr const char* supplier_line = "供应商：电池管理系统调试工具开发组";

}  // namespace bms::defaults
