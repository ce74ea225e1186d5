// foundry --out DIR: writes the generated content folder.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    std::filesystem::path out;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--out") {
            out = argv[i + 1];
        }
    }
    if (out.empty()) {
        std::cerr << "usage: foundry --out DIR\n";
        return 2;
    }
    std::filesystem::create_directories(out);
    std::ofstream(out / "stamp") << "content\n";
    return 0;
}
