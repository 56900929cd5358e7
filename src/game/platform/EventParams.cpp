#include "game/platform/EventParams.h"

#include <nlohmann/json.hpp>

namespace {
// Compact, keys in insertion order; text that is not valid UTF-8 is replaced
// rather than thrown on, so a bad label never stops a report.
std::string dumpCompact(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
} // namespace

std::string EventParams::toJson() const {
    nlohmann::ordered_json j;
    j["page"] = page;
    j["btn_name"] = btn_name;
    j["btn_type"] = btn_type;
    return dumpCompact(j);
}

std::string EventParams_3::toJson() const {
    nlohmann::ordered_json j;
    j["NowLevel"] = NowLevel;
    return dumpCompact(j);
}
