/*
 * Packs particle images into atlases with shelf packing and queues the changes the atlas owner
 * must replay. Retain and Release count the layers that use each image, keyed by image path or,
 * when there is none, by image name. Build loads and places every retained image of the given
 * layers that has no place yet. NextChange hands out the queued changes one at a time. The owner
 * must apply them in queue order, because deleting an atlas shifts every later index down by one.
 */
#include "AtlasPacker.h"

#include "ParticleImage.h"

#include <algorithm>
#include <cmath>

namespace particles {

namespace {

constexpr int PAD = 1; // empty pixels around each image, so filtering never reads a neighbour
// Build clamps each requested side into this range: 0 becomes 8 and 10000 becomes 8192.
constexpr int MIN_ATLAS_SIDE = 8;
constexpr int MAX_ATLAS_SIDE = 8192;

} // namespace

// The entry is created on first use. Layers sharing a key share one image, and the name and path
// come from the first layer only.
void AtlasPacker::Retain(const LayerDef& layer) {
    Image& image = m_images[Key(layer)];
    if (image.users++ == 0) {
        image.name = layer.image;
        image.path = layer.imagePath;
    }
}

// A call with no matching Retain is ignored. When the last user goes, the rectangle joins its
// atlas's free list for later TryPlace calls. The now empty atlas stays until the next Build calls
// DeleteEmptyAtlases.
void AtlasPacker::Release(const LayerDef& layer) {
    const auto it = m_images.find(Key(layer));
    if (it == m_images.end()) return;
    Image& image = it->second;
    if (--image.users > 0) return;
    if (image.atlas >= 0) {
        Atlas& atlas = m_atlases[static_cast<std::size_t>(image.atlas)];
        --atlas.images;
        atlas.free.push_back(image.area);
        Change clean;
        clean.type = MAGIC_CHANGE_ATLAS_CLEAN;
        clean.index = image.atlas;
        clean.area = image.area;
        m_changes.push_back(std::move(clean));
    }
    m_images.erase(it);
}

void AtlasPacker::SetStartingScale(float scale) {
    // Zero, negative, NaN and infinite scales are ignored, and larger ones are capped: 20 gives
    // 16.
    if (scale > 0 && std::isfinite(scale)) m_startingScale = std::min(scale, 16.0f);
}

void AtlasPacker::Clear() {
    m_images.clear();
    m_atlases.clear();
    m_changes.clear();
    // m_current is reset as well, so pointers handed out by the last NextChange no longer point
    // into a live change.
    m_current = Change();
}

void AtlasPacker::DeleteEmptyAtlases() {
    // From the last to the first, so each queued index is right when its change is applied.
    for (int i = static_cast<int>(m_atlases.size()) - 1; i >= 0; --i) {
        if (m_atlases[static_cast<std::size_t>(i)].images > 0) continue;
        // Example: with atlases 0, 1 and 2, where 0 and 2 are empty, this queues delete 2 and then
        // delete 0, and atlas 1's images end up in atlas 0.
        m_atlases.erase(m_atlases.begin() + i);
        for (auto& [key, image] : m_images)
            if (image.atlas > i) --image.atlas;
        Change del;
        del.type = MAGIC_CHANGE_ATLAS_DELETE;
        del.index = i;
        m_changes.push_back(std::move(del));
    }
}

void AtlasPacker::Build(int width, int height, const std::vector<const LayerDef*>& layers, float scaleStep) {
    width = std::clamp(width, MIN_ATLAS_SIDE, MAX_ATLAS_SIDE);
    height = std::clamp(height, MIN_ATLAS_SIDE, MAX_ATLAS_SIDE);
    if (!(scaleStep > 0) || !std::isfinite(scaleStep)) scaleStep = 0.1f;
    // Done first, so its delete changes precede any create change of this call and new atlases are
    // numbered after the shrunken list.
    DeleteEmptyAtlases();

    std::vector<Image*> pending;
    // Only images that are retained and not yet placed are collected. Several layers can name one
    // image, so pending is kept free of duplicates by address.
    for (const LayerDef* layer : layers) {
        if (!layer) continue;
        const auto it = m_images.find(Key(*layer));
        if (it == m_images.end() || it->second.atlas >= 0) continue;
        if (std::find(pending.begin(), pending.end(), &it->second) == pending.end()) pending.push_back(&it->second);
    }
    // Tall images first: shelves fill better.
    struct Loaded {
        Image* image;
        ParticleImage pixels;
    };
    std::vector<Loaded> loaded;
    for (Image* image : pending) {
        ParticleImage pixels;
        // A PNG that cannot be read is drawn with the plain dot rather than leaving its layer invisible.
        if (image->path.empty() || !LoadPngImage(image->path, pixels)) pixels = MakeBuiltinImage(image->name);
        loaded.push_back({image, std::move(pixels)});
    }
    // stable_sort keeps the layers' order among images of equal height. The height compared is the
    // loaded one, before any scaling.
    std::stable_sort(loaded.begin(), loaded.end(),
                     [](const Loaded& a, const Loaded& b) { return a.pixels.height > b.pixels.height; });
    // In clever mode every atlas is searched for room. Otherwise only atlases appended during this
    // Build are searched, so this call's images still share its new atlases.
    const int firstAtlas = m_clever ? 0 : static_cast<int>(m_atlases.size());
    for (Loaded& l : loaded) {
        Place(*l.image, l.pixels.width, l.pixels.height, width, height, scaleStep, firstAtlas);
        // Place may have queued a create change, which therefore always precedes the load change
        // that fills the new atlas.
        Change load = LoadChange(*l.image);
        load.data = l.pixels.png;
        m_changes.push_back(std::move(load));
    }
}

AtlasPacker::Change AtlasPacker::LoadChange(const Image& image) const {
    Change load;
    load.type = MAGIC_CHANGE_ATLAS_LOAD;
    load.index = image.atlas;
    load.area = image.area;
    load.file = image.name;
    return load;
}

// Images are read from disk again, and retained images that were never built get no change.
// Creates come in index order before any load.
void AtlasPacker::Reissue() {
    m_changes.clear();
    for (std::size_t i = 0; i < m_atlases.size(); ++i) {
        Change create;
        create.type = MAGIC_CHANGE_ATLAS_CREATE;
        create.index = static_cast<int>(i);
        create.area = {0, 0, m_atlases[i].width, m_atlases[i].height};
        m_changes.push_back(std::move(create));
    }
    for (const auto& [key, image] : m_images) {
        if (image.atlas < 0) continue;
        ParticleImage pixels;
        if (image.path.empty() || !LoadPngImage(image.path, pixels)) pixels = MakeBuiltinImage(image.name);
        Change load = LoadChange(image);
        load.data = pixels.png;
        m_changes.push_back(std::move(load));
    }
}

void AtlasPacker::Place(Image& image, int imageW, int imageH, int atlasW, int atlasH, float scaleStep,
                        int firstAtlas) {
    // The size in the atlas: the starting scale, lowered by the step until the image fits an empty atlas.
    auto scaled = [](int side, float scale) { return std::max(1, static_cast<int>(std::ceil(side * scale))); };
    // Example: a 100-pixel side, a 64-pixel atlas, scale 1 and step 0.1. The scale drops four
    // times to about 0.6, where the padded side of about 62 fits.
    float scale = m_startingScale;
    for (int i = 0; i < 1000 && (scaled(imageW, scale) + 2 * PAD > atlasW || scaled(imageH, scale) + 2 * PAD > atlasH);
         ++i)
        scale -= scaleStep;
    int w = scaled(imageW, scale), h = scaled(imageH, scale);
    // Taken when the scale went to zero or below, where scaled() gives 1, or when 1000 steps were
    // not enough. The image is then fitted by the smaller of the two ratios, which keeps its
    // aspect.
    if (scale <= 0 || w + 2 * PAD > atlasW || h + 2 * PAD > atlasH) {
        const float fit = std::min(static_cast<float>(atlasW - 2 * PAD) / static_cast<float>(imageW),
                                   static_cast<float>(atlasH - 2 * PAD) / static_cast<float>(imageH));
        w = std::clamp(static_cast<int>(imageW * fit), 1, atlasW - 2 * PAD);
        h = std::clamp(static_cast<int>(imageH * fit), 1, atlasH - 2 * PAD);
    }

    Area area;
    int index = -1;
    for (int i = firstAtlas; i < static_cast<int>(m_atlases.size()) && index < 0; ++i)
        if (TryPlace(i, w, h, area)) index = i;
    // The new atlas takes this Build's size, so atlases of one packer may differ in size.
    if (index < 0) {
        Atlas atlas;
        atlas.width = atlasW;
        atlas.height = atlasH;
        m_atlases.push_back(atlas);
        index = static_cast<int>(m_atlases.size()) - 1;
        Change create;
        create.type = MAGIC_CHANGE_ATLAS_CREATE;
        create.index = index;
        create.area = {0, 0, atlasW, atlasH};
        m_changes.push_back(std::move(create));
        TryPlace(index, w, h, area); // always fits an empty atlas
    }
    image.atlas = index;
    image.area = area;
    ++m_atlases[static_cast<std::size_t>(index)].images;
}

bool AtlasPacker::TryPlace(int atlasIndex, int w, int h, Area& out) {
    Atlas& atlas = m_atlases[static_cast<std::size_t>(atlasIndex)];
    // A rectangle given back by an image no longer used.
    for (std::size_t i = 0; i < atlas.free.size(); ++i) {
        const Area& f = atlas.free[i];
        // First fit among freed rectangles: the image takes the top left corner, and the rest of
        // the rectangle is dropped. The old padding still surrounds it.
        if (f.w >= w && f.h >= h) {
            out = {f.x, f.y, w, h};
            atlas.free.erase(atlas.free.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    const int cellW = w + 2 * PAD, cellH = h + 2 * PAD;
    // Example: width 64, shelfX 50 and a 20-pixel cell give 70 > 64, so a shelf opens at shelfY +
    // shelfH. That shelf stays open even when the check below then fails.
    if (atlas.shelfX + cellW > atlas.width) {
        // Open a new shelf below the current one.
        atlas.shelfY += atlas.shelfH;
        atlas.shelfX = 0;
        atlas.shelfH = 0;
    }
    if (atlas.shelfX + cellW > atlas.width || atlas.shelfY + cellH > atlas.height) return false;
    out = {atlas.shelfX + PAD, atlas.shelfY + PAD, w, h};
    atlas.shelfX += cellW;
    atlas.shelfH = std::max(atlas.shelfH, cellH);
    return true;
}

bool AtlasPacker::NextChange(MAGIC_CHANGE_ATLAS& change) {
    if (m_changes.empty()) return false;
    // Moving the change into m_current keeps the file name and data alive until the next call or
    // Clear.
    m_current = std::move(m_changes.front());
    m_changes.pop_front();
    change = MAGIC_CHANGE_ATLAS();
    change.type = m_current.type;
    change.index = m_current.index;
    change.x = m_current.area.x;
    change.y = m_current.area.y;
    change.width = m_current.area.w;
    change.height = m_current.area.h;
    change.file = m_current.file.c_str();
    // Only load changes carry data. For the others, data and length stay zero from the reset
    // above.
    if (m_current.data) {
        change.data = m_current.data->data();
        change.length = static_cast<unsigned int>(m_current.data->size());
    }
    return true;
}

bool AtlasPacker::Find(const LayerDef& layer, int& atlas, UvRect& uv) const {
    const auto it = m_images.find(Key(layer));
    if (it == m_images.end() || it->second.atlas < 0) return false;
    const Image& image = it->second;
    const Atlas& a = m_atlases[static_cast<std::size_t>(image.atlas)];
    atlas = image.atlas;
    // Example: an area at x 1 and 30 wide in a 64-wide atlas gives u0 = 1/64 = 0.015625 and u1 =
    // 31/64 = 0.484375.
    uv.u0 = static_cast<float>(image.area.x) / static_cast<float>(a.width);
    uv.v0 = static_cast<float>(image.area.y) / static_cast<float>(a.height);
    uv.u1 = static_cast<float>(image.area.x + image.area.w) / static_cast<float>(a.width);
    uv.v1 = static_cast<float>(image.area.y + image.area.h) / static_cast<float>(a.height);
    return true;
}

} // namespace particles
