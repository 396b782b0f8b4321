/*
 * Turns the data path into a base folder once. After that, each texture is loaded on its first
 * request and cached in a map that ignores letter case. Each Texture is held by a unique_ptr, so
 * it stays at a fixed address and returned references stay valid as the map grows.
 */
#include "platform/ResourceManager.h"

#include "core/ErrorReport.h"
#include "core/StringHelpers.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

bool ResourceManager::LessNoCase::operator()(std::string_view a, std::string_view b) const {
    // Compares bytes after ASCII lowering, as unsigned, so bytes above 127 sort after plain
    // letters.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(ToLowerAscii(x)) <
               static_cast<unsigned char>(ToLowerAscii(y));
    });
}

ResourceManager::ResourceManager(std::string_view dataPath) {
    if (dataPath.empty()) {
        SeriousErrorCheck(false, "ResourceMananger: dataPath was NULL");
        return;
    }
    std::error_code error;
    const std::filesystem::path absolute =
        std::filesystem::absolute(std::filesystem::path(dataPath), error).lexically_normal();
    std::string path = absolute.generic_string();
    // Example: '/x/data/' becomes '/x/data', whose last slash is at index 2, so the base becomes
    // '/x/'.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    const std::string directory =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    if (error || directory.empty() || !std::filesystem::exists(path, error)) {
        SeriousErrorCheck(false, "ResourceManager: data path '%s' does not exist",
                          std::string(dataPath).c_str());
        return;
    }
    m_base = directory;
}

Texture& ResourceManager::GetTexture(std::string_view name) {
    if (const auto found = m_cache.find(name); found != m_cache.end())
        return *found->second;
    auto texture = std::make_unique<Texture>();
    // Without a base the texture is cached uninitialised, so later requests for this name return
    // it without trying to load.
    if (!m_base.empty())
        texture->Initialise(m_base + std::string(name));
    Texture& result = *texture;
    m_cache.emplace(std::string(name), std::move(texture));
    return result;
}
