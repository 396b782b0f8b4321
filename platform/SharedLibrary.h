#pragma once

#include <memory>
#include <string>
#include <string_view>

// A shared library opened at run time, for features few sessions use (printing), so that the
// editor neither loads them nor their own dependencies at every start. Functions are looked up by
// name. A library once opened stays loaded until the process ends: some (CUPS) leave threads and
// exit handlers behind that would run in unmapped code after a dlclose.
class SharedLibrary {
public:
    // Opens the library by its file name (as the dynamic loader searches for it, for example
    // "libcups.so.2"). On failure IsOpen is false and Error says why in one line.
    explicit SharedLibrary(std::string fileName);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool IsOpen() const { return m_handle != nullptr; }
    const std::string& Error() const { return m_error; }
    const std::string& FileName() const { return m_fileName; }

    // Points function at the library's symbol of that name; when it is missing, function is null
    // and Error names the first symbol that was missing.
    template <typename Function> void Bind(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(FindSymbol(name));
    }

private:
    void* FindSymbol(const char* name);

    std::string m_fileName;
    void* m_handle = nullptr;
    std::string m_error;
};
