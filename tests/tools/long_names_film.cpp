// Writes the long-names copy of a project folder, to open in the studio by hand:
// long_names_film SOURCE DESTINATION (for example tests/fixtures/projects/rich /tmp/long).
#include "LongNamesProject.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: long_names_film SOURCE DESTINATION\n";
        return 2;
    }
    try {
        std::cout << reelyard::testing::makeLongNamesProject(argv[2], argv[1]).string() << "\n";
    } catch (const std::exception& error) {
        std::cerr << "long_names_film: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
