#pragma once
// A string table kept as UTF-8 text, checked and converted into the game's file form: a UTF-16LE byte-order
// mark, the header line "[HGESTRINGTABLE]" and the entries, every line ending in CR LF. The source may start
// with the header line or leave it out; entries are written as the game reads them:
//   ; a comment line
//   Name = "value, where \" is a quote, \\ a backslash and \n a line break"

#include <string>
#include <vector>

namespace strtable {

struct Entry {
    std::string name; // UTF-8
    int line = 0;
};

struct Result {
    std::string bytes;                 // the UTF-16LE file
    std::vector<Entry> entries;        // in file order
    std::vector<std::string> warnings; // "line N: ..." (a name defined twice)
};

// Converts `source`; false with "line N: reason" in `error` when the text is not UTF-8 or an entry is malformed
// (no '=', no quoted value, a name longer than the game keeps, an unterminated value).
bool Convert(const std::string& source, Result& out, std::string& error);

} // namespace strtable
