#include "media/ResourceRequester.h"

#include <utility>

namespace {
// Each thread has its own chain of scopes, so loading on one thread never names another thread's file.
thread_local const ResourceRequester* t_innermost = nullptr;
} // namespace

ResourceRequester::ResourceRequester(std::string file) : m_file(std::move(file)), m_outer(t_innermost) {
    t_innermost = this;
}

ResourceRequester::~ResourceRequester() { t_innermost = m_outer; }

std::string ResourceRequester::Current() { return t_innermost ? t_innermost->m_file : std::string(); }

std::string ResourceRequester::AskedBy() {
    const std::string file = Current();
    return file.empty() ? std::string() : " (asked for by " + file + ")";
}
