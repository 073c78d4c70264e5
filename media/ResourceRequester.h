#pragma once
// Names the file that is asking for resources on this thread (a scene file, a scene script, the GUI description),
// so that a resource that cannot be found is reported together with the file that named it. Scopes nest: the
// innermost one on the thread names the asker. A scope is a stack object and must end on the thread it began on.

#include <string>

class ResourceRequester {
public:
    explicit ResourceRequester(std::string file);
    ~ResourceRequester();
    ResourceRequester(const ResourceRequester&) = delete;
    ResourceRequester& operator=(const ResourceRequester&) = delete;

    // The file of the innermost scope on this thread; empty when no scope is open.
    static std::string Current();
    // " (asked for by <file>)" for the innermost scope, or empty: the tail of a missing resource's log line.
    static std::string AskedBy();

private:
    std::string m_file;
    const ResourceRequester* m_outer;
};
