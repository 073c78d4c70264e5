#pragma once
// The process's time zone, settled once by main before any thread starts.

namespace os {

// When TZ is unset, sets it to the system's default zone file (":/etc/localtime", the zone the C library reads
// then anyway) and reads the zone. With TZ unset, glibc reads the zone again in every mktime, freeing and copying
// its name each time under a lock of its own; libzip calls mktime for every entry's time whenever a pack opens an
// archive handle, and the picture workers open handles side by side. With TZ set, the zone is read once and later
// calls only compare the name. Changes the environment: call it only before any thread starts.
void SettleTimeZone();

} // namespace os
