// Small helpers for the data tables' JSON records: read a member by name when it
// is there (absent members keep their default), refuse members of the wrong kind,
// and write floats in their shortest form (whole values without a decimal point).
#pragma once

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace jsonfields {

inline void requireObject(const nlohmann::json& j, const char* what) {
    if (!j.is_object()) throw std::invalid_argument(std::string(what) + " is not a JSON object");
}

inline const nlohmann::json* member(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

inline void readNumber(const nlohmann::json& j, const char* key, float& out) {
    if (const auto* m = member(j, key)) {
        if (!m->is_number()) throw std::invalid_argument(std::string("member ") + key + " is not a number");
        out = m->get<float>();
    }
}

// Whole numbers only: a fractional value is truncated toward zero, as the game
// does wherever it needs an integer.
inline void readNumber(const nlohmann::json& j, const char* key, int& out) {
    if (const auto* m = member(j, key)) {
        if (!m->is_number()) throw std::invalid_argument(std::string("member ") + key + " is not a number");
        if (m->is_number_float()) {
            const double d = m->get<double>();
            if (!(d > -2147483649.0 && d < 2147483648.0))
                throw std::invalid_argument(std::string("member ") + key + " is out of range");
            out = static_cast<int>(d);
        } else if (m->is_number_unsigned()) {
            const auto u = m->get<std::uint64_t>();
            if (u > 2147483647u)
                throw std::invalid_argument(std::string("member ") + key + " is out of range");
            out = static_cast<int>(u);
        } else {
            const auto v = m->get<std::int64_t>();
            if (v < -2147483648LL || v > 2147483647LL)
                throw std::invalid_argument(std::string("member ") + key + " is out of range");
            out = static_cast<int>(v);
        }
    }
}

inline void readText(const nlohmann::json& j, const char* key, std::string& out) {
    if (const auto* m = member(j, key)) {
        if (!m->is_string()) throw std::invalid_argument(std::string("member ") + key + " is not a text");
        out = m->get<std::string>();
    }
}

// A float as JSON: whole values as integers (1, not 1.0), others by the shortest
// decimal text that reads back to the same float (0.8, not 0.800000011920929).
inline nlohmann::ordered_json floatValue(float v) {
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 9.0e15f) return static_cast<std::int64_t>(v);
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

} // namespace jsonfields
