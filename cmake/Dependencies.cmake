# Every outside library as an imported target.
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)

find_package(PNG REQUIRED)
# Inflates the pictures embedded in particle files (libpng depends on it too).
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
find_package(pugixml REQUIRED CONFIG)

# The JNI headers for the library's side of the Java bridge; libjvm only for the tests that start
# a Java VM of their own.
if(NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64)
  set(ENV{JAVA_HOME} /usr/lib/jvm/java-17-openjdk-amd64)
endif()
find_package(JNI REQUIRED COMPONENTS JVM)
add_library(jni_headers INTERFACE)
target_include_directories(jni_headers SYSTEM INTERFACE ${JNI_INCLUDE_DIRS})
find_package(Java REQUIRED COMPONENTS Development)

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
