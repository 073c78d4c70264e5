#pragma once
// Keeps the particle images of all loaded emitters in atlases. Images are counted by the layers that use them;
// Build places every image of the given layers that is not placed yet (in clever mode into the free space of the
// existing atlases, otherwise into new ones) and records the changes the atlas owner has to apply: new atlases,
// images to load into a rectangle, rectangles no longer used, and atlases left empty.

#include "EmitterInstance.h"
#include "Magic.h"
#include "PtcDefinition.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace particles {

class AtlasPacker {
public:
    void Retain(const LayerDef& layer);
    void Release(const LayerDef& layer);
    void Build(int width, int height, const std::vector<const LayerDef*>& layers, float scaleStep);
    // Fills the next change; its pointers stay valid until the next call. False when none is left.
    bool NextChange(MAGIC_CHANGE_ATLAS& change);
    // The atlas and texture rectangle of the layer's image; false while it has none.
    bool Find(const LayerDef& layer, int& atlas, UvRect& uv) const;
    // Drops the pending changes and queues a create change for every atlas and a load change for every image.
    void Reissue();
    void SetClever(bool on) { m_clever = on; }
    void SetStartingScale(float scale);
    void Clear();

private:
    struct Area {
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct Image {
        int users = 0;
        std::string name;
        std::string path;
        int atlas = -1;
        Area area;
    };
    struct Atlas {
        int width = 0, height = 0;
        int shelfX = 0, shelfY = 0, shelfH = 0;
        int images = 0;
        std::vector<Area> free;
    };
    struct Change {
        int type = 0, index = 0;
        Area area;
        std::string file;
        std::shared_ptr<const std::string> data;
    };

    Change LoadChange(const Image& image) const;
    static std::string Key(const LayerDef& layer) { return layer.imagePath.empty() ? layer.image : layer.imagePath; }
    void DeleteEmptyAtlases();
    void Place(Image& image, int imageW, int imageH, int atlasW, int atlasH, float scaleStep, int firstAtlas);
    bool TryPlace(int atlasIndex, int w, int h, Area& out);

    std::map<std::string, Image> m_images;
    std::vector<Atlas> m_atlases;
    std::deque<Change> m_changes;
    Change m_current;
    bool m_clever = true;
    float m_startingScale = 1.0f;
};

} // namespace particles
