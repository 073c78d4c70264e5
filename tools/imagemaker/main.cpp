// imagemaker: draws the pictures of a description file (Description.h) into PNG files.
//   imagemaker <description.txt> <output folder>
// Every picture is written below the output folder, its folders created as needed. Exit status: 0 success,
// 1 a fault in the description or a file that cannot be written, 2 wrong usage.
#include "Description.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: imagemaker <description.txt> <output folder>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "imagemaker: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<imagemaker::Picture> pictures;
    std::string error;
    if (!imagemaker::ParseDescription(text.str(), pictures, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::filesystem::path root(argv[2]);
    for (const imagemaker::Picture& pic : pictures) {
        const std::filesystem::path target = root / pic.path;
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        imagemaker::Canvas canvas(1, 1);
        if (!imagemaker::RenderPicture(pic, root.string(), canvas, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
            return 1;
        }
        if (!canvas.SavePng(target.string(), error)) {
            std::fprintf(stderr, "imagemaker: cannot write %s: %s\n", target.string().c_str(), error.c_str());
            return 1;
        }
    }
    SDL_Quit();
    return 0;
}
