/*
 * A null text assigned becomes empty; concatenation copies the left operand and appends the right.
 */
#include "MP_String.h"

MP_String& MP_String::operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
}

MP_String MP_String::operator+(const MP_String& other) const {
    MP_String result(*this);
    result.m_text += other.m_text;
    return result;
}
