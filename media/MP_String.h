#pragma once
// A narrow text owned by value, as the particle wrapper passes names around.

#include <string>

class MP_String {
public:
    MP_String() = default;
    MP_String(const char* text) : m_text(text ? text : "") {}
    explicit MP_String(char c) : m_text(1, c) {}
    MP_String(const MP_String&) = default;
    MP_String& operator=(const MP_String&) = default;
    MP_String& operator=(const char* text);
    virtual ~MP_String() = default;

    MP_String operator+(const MP_String& other) const;
    bool operator==(const MP_String& other) const { return m_text == other.m_text; }
    bool operator==(const char* text) const { return text && m_text == text; }
    int length() const { return static_cast<int>(m_text.size()); }
    bool empty() const { return m_text.empty(); }
    // Always terminated; valid until the string changes.
    const char* c_str() const { return m_text.c_str(); }

private:
    std::string m_text;
};
