/*
 * Wide text members: UTF-8 input is decoded by the particle codec, null assignment gives empty
 * text, and concatenation builds a copy.
 */
#include "MP_StringW.h"

#include "platform/particles/TextCodec.h"

MP_StringW::MP_StringW(const char* utf8) : m_text(particles::Utf8ToWide(utf8 ? utf8 : "")) {}

MP_StringW& MP_StringW::operator=(const wchar_t* text) {
    m_text = text ? text : L"";
    return *this;
}

MP_StringW MP_StringW::operator+(const MP_StringW& other) const {
    MP_StringW result(*this);
    result.m_text += other.m_text;
    return result;
}
