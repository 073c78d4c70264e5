#pragma once
// A wide text owned by value: the particle platform's folders and file names.

#include <string>

class MP_StringW {
public:
    MP_StringW() = default;
    MP_StringW(const wchar_t* text) : m_text(text ? text : L"") {}
    // Decodes UTF-8 explicitly (the C locale would refuse every non-ASCII byte); bad sequences give U+FFFD.
    explicit MP_StringW(const char* utf8);
    explicit MP_StringW(wchar_t c) : m_text(1, c) {}
    MP_StringW(const MP_StringW&) = default;
    MP_StringW& operator=(const MP_StringW&) = default;
    MP_StringW& operator=(const wchar_t* text);
    virtual ~MP_StringW() = default;

    MP_StringW operator+(const MP_StringW& other) const;
    bool operator==(const MP_StringW& other) const { return m_text == other.m_text; }
    bool operator==(const wchar_t* text) const { return text && m_text == text; }
    int length() const { return static_cast<int>(m_text.size()); }
    bool empty() const { return m_text.empty(); }
    // Always terminated; valid until the string changes.
    const wchar_t* c_str() const { return m_text.c_str(); }

private:
    std::wstring m_text;
};
