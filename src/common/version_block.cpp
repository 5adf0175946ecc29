// The game's own version block (layout in version_info.h). Players' builds compare FileVersion
// over the network, so bump it together with project(VERSION) in CMakeLists.txt.
//
// Nothing in the program refers to this array, so it is kept alive twice over: `used`/`retain`
// stop the compiler and the linker's section garbage collection from dropping it, and the
// common library's link options name it as undefined so that this object file is always pulled
// out of the static library.

extern "C" __attribute__((used, retain, section("velmora_version"))) const char
    VelmoraVersionBlock[] =
        "VelmoraVersion1\0"
        "StringFileInfo\\040B04E4\\FileVersion\0" "0.5.1.17\0"
        "StringFileInfo\\040B04E4\\FileDescription\0" "\0";
// The literal's own closing NUL is the empty path that ends the table.
