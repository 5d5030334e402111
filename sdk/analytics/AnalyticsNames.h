/*
 * Shares one spelling of each event and parameter name between callers, so a mistyped constant
 * fails to compile where a mistyped string would be logged as a different name. Every value passes
 * the name check in LogEvent; a new one must too (a leading letter, then letters, digits or
 * underscores, at most 40), or what it names is dropped.
 */
#pragma once
// The service's predefined event and parameter names.
namespace Analytics {

namespace EventName {
inline constexpr const char* LEVEL_START = "level_start";
inline constexpr const char* LEVEL_END = "level_end";
inline constexpr const char* POST_SCORE = "post_score";
inline constexpr const char* EARN_VIRTUAL_CURRENCY = "earn_virtual_currency";
inline constexpr const char* SPEND_VIRTUAL_CURRENCY = "spend_virtual_currency";
inline constexpr const char* SELECT_CONTENT = "select_content";
}  // namespace EventName

namespace ParameterName {
inline constexpr const char* LEVEL_NAME = "level_name";
inline constexpr const char* SUCCESS = "success";
inline constexpr const char* SCORE = "score";
inline constexpr const char* LEVEL = "level";
inline constexpr const char* CHARACTER = "character";
inline constexpr const char* VIRTUAL_CURRENCY_NAME = "virtual_currency_name";
inline constexpr const char* VALUE = "value";
inline constexpr const char* ITEM_NAME = "item_name";
inline constexpr const char* CONTENT_TYPE = "content_type";
inline constexpr const char* ITEM_ID = "item_id";
}  // namespace ParameterName

}  // namespace Analytics
