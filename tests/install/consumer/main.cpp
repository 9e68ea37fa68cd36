// A program outside the tree: loads a film with the installed Reelbase and reports a failed load
// through the library's own exception type.
#include <reelbase/ZuzaProjectLoader.h>

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: consumer RUN_MANIFEST\n";
        return 2;
    }
    const auto snapshot = reelbase::ZuzaProjectLoader::load(argv[1]);
    std::cout << snapshot.project.title << ": " << snapshot.project.shots.size() << " shots\n";
    try {
        reelbase::ZuzaProjectLoader::load(snapshot.root / "no-such-folder" / "run.json");
    } catch (const reelbase::ZuzaProjectError& error) {
        std::cout << (error.kind() == reelbase::ZuzaProjectError::Kind::missingRunManifest
                          ? "missing manifest caught\n"
                          : "wrong kind\n");
    }
    return 0;
}
