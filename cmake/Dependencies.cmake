# Every outside library as an imported target.
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)

find_package(RapidJSON REQUIRED CONFIG)
add_library(rapidjson INTERFACE)
target_include_directories(rapidjson SYSTEM INTERFACE ${RapidJSON_INCLUDE_DIRS} ${RAPIDJSON_INCLUDE_DIRS})
target_compile_definitions(rapidjson INTERFACE RAPIDJSON_HAS_STDSTRING=1)

if(SPA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(SPA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
