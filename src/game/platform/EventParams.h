// Analytics payloads sent to the host with Nativebridge::ReportAnalytics. Each
// is written as a compact JSON object whose keys are the field names in the
// order declared here, e.g. {"page":"mainUI","btn_name":"addCoin_video","btn_type":"1"}.
#pragma once

#include <string>

struct EventParams {
    std::string page;
    std::string btn_name;
    std::string btn_type;

    [[nodiscard]] std::string toJson() const;
};

struct EventParams_3 {
    std::string NowLevel;

    [[nodiscard]] std::string toJson() const;
};
