#include "platform/SharedLibrary.h"

#include <dlfcn.h>

SharedLibrary::SharedLibrary(std::string fileName) : m_fileName(std::move(fileName)) {
    // Bound at once: a library too old to hold a function fails here rather than mid-job.
    m_handle = dlopen(m_fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = dlerror();
        m_error = reason ? reason : m_fileName + ": cannot be loaded";
    }
}

void* SharedLibrary::FindSymbol(const char* name) {
    if (!m_handle)
        return nullptr;
    dlerror();
    void* symbol = dlsym(m_handle, name);
    if (!symbol && m_error.empty())
        m_error = m_fileName + " has no " + name;
    return symbol;
}
