# Every third-party library the engine and the game use, found once here.
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Threads REQUIRED)

# The C++ build of Lua, so that a Lua error unwinds C++ frames.
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.2-c++)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis vorbisfile vorbisenc)
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theoradec theoraenc)

# The font of the tests, the benchmarks and the generated data: DejaVu Sans
# from fonts-dejavu-core, copied where it is used by the build, never
# committed. kagen runs without it until a description draws a text.
if(KA_TESTS OR KA_BENCH)
  find_file(KA_DEJAVU_SANS DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED)
else()
  find_file(KA_DEJAVU_SANS DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu)
endif()

if(KA_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
