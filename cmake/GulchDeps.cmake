# Third-party libraries as imported targets. Only engine-floor modules link the
# heavy ones (SDL2, GL, Bullet, Recast), and always PRIVATE.
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOURCROWD_LIB DetourCrowd REQUIRED)
add_library(gulch_recast INTERFACE)
target_include_directories(gulch_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(gulch_recast INTERFACE ${DETOURCROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})
add_library(gulch::recast ALIAS gulch_recast)

# GLM values are uninitialised unless asked otherwise; we rely on zero vectors.
add_library(gulch_glm INTERFACE)
target_link_libraries(gulch_glm INTERFACE glm::glm)
target_compile_definitions(gulch_glm INTERFACE GLM_FORCE_CTOR_INIT GLM_ENABLE_EXPERIMENTAL)
add_library(gulch::glm ALIAS gulch_glm)
