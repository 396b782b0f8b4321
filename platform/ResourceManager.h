#pragma once

#include "platform/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

// Finds the editor's pictures by name and keeps each one for the rest of the run. The data path
// names the "data" folder; names are relative to the folder that holds it and carry the "data/"
// prefix themselves ("data/icons/bookmark.bmp"). A picture that failed to load is kept too, so its
// error is shown once per name.
class ResourceManager {
public:
    explicit ResourceManager(std::string_view dataPath);

    // The texture for a name; names differing only in letter case share one texture.
    Texture& GetTexture(std::string_view name);

    // The folder names are resolved against, ending in '/'; empty when the data path was unusable.
    const std::string& Base() const { return m_base; }
    size_t CachedCount() const { return m_cache.size(); }

private:
    struct LessNoCase {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    std::string m_base;
    std::map<std::string, std::unique_ptr<Texture>, LessNoCase> m_cache;
};
