# The browser build: the whole game compiled with emscripten into game.js + game.wasm + game.data
# (tables and fonts). scripts/build-web.sh configures it with RINGBLADE_WEB_PREFIX pointing at
# SDL2 and Box2D built with emscripten, then assembles the web folder around the output.
set(RINGBLADE_WEB_PREFIX "" CACHE PATH "Prefix holding SDL2 and Box2D built with emscripten")
if(NOT EXISTS "${RINGBLADE_WEB_PREFIX}/lib/libSDL2.a" OR NOT EXISTS "${RINGBLADE_WEB_PREFIX}/lib/libbox2d.a")
  message(FATAL_ERROR "RINGBLADE_WEB_PREFIX (${RINGBLADE_WEB_PREFIX}) holds no libSDL2.a and libbox2d.a; "
                      "build them with scripts/web/build-deps.sh")
endif()
set(RINGBLADE_FONT_SOURCE_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Where DejaVu Sans is found")

# Where the program finds its files inside the page's virtual file system.
set(RINGBLADE_DATA_DIR "/data")
set(RINGBLADE_FONT_DIR "/fonts")

# Header-only libraries come from the build machine; each through a folder of its own, so that the
# machine's /usr/include (glibc, SDL 1) never shadows emscripten's sysroot.
set(web_include "${CMAKE_CURRENT_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}")
file(CREATE_LINK /usr/include/nlohmann "${web_include}/nlohmann" SYMBOLIC)
file(GLOB stb_headers /usr/include/stb/*.h)
file(MAKE_DIRECTORY "${web_include}/stb")
foreach(header ${stb_headers})
  get_filename_component(name ${header} NAME)
  file(CREATE_LINK ${header} "${web_include}/stb/${name}" SYMBOLIC)
endforeach()

# Exceptions are caught where tables are parsed; everything else stays as on the desktop.
add_compile_options(-fexceptions)
# No path of the machine that built it reaches the site: two clones build the same bytes.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
# emscripten's clang 14 has coroutines only under std::experimental and says so at every use.
add_compile_options(-Wno-deprecated-experimental-coroutine)
set(RINGBLADE_TESTS OFF)
add_link_options(-fexceptions)

set(web_sdl_include "${RINGBLADE_WEB_PREFIX}/include/SDL2" "${RINGBLADE_WEB_PREFIX}/include")
set(web_libs "${RINGBLADE_WEB_PREFIX}/lib/libSDL2.a" "${RINGBLADE_WEB_PREFIX}/lib/libbox2d.a")

include(cmake/layers.cmake)

# The seams, with the browser's storage and fetch in place of the SQLite file and libcurl.
ringblade_layer(platform PUBLIC ${web_libs} EXCLUDE "/(sqlite_[^/]*|http_get_curl)\\.cpp$")
target_include_directories(ringblade_platform BEFORE PUBLIC ${web_sdl_include})
target_include_directories(ringblade_platform SYSTEM PUBLIC "${web_include}")
target_include_directories(ringblade_platform SYSTEM PRIVATE "${web_include}/stb")
target_compile_definitions(ringblade_platform PRIVATE RINGBLADE_FONT_DIR="${RINGBLADE_FONT_DIR}")

ringblade_game_layers()
target_compile_definitions(ringblade_content PRIVATE RINGBLADE_DATA_DIR="${RINGBLADE_DATA_DIR}")


# The web host with the app layer, less the desktop's own hosts and its file-backed store.
file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(FILTER APP_SOURCES EXCLUDE REGEX "/(main|window_host|headless_host|player_store)\\.cpp$")
file(GLOB WEB_HOST_SOURCES CONFIGURE_DEPENDS app/web/*.cpp)
add_executable(ringblade_wasm ${APP_SOURCES} ${WEB_HOST_SOURCES})
target_include_directories(ringblade_wasm PRIVATE app)
target_link_libraries(ringblade_wasm PRIVATE ringblade_content ringblade_autoplay)
set_target_properties(ringblade_wasm PROPERTIES OUTPUT_NAME game SUFFIX ".js")
ringblade_check_includes(ringblade_wasm app)

# Tables and fonts travel in game.data, preloaded before main() starts.
set(web_files "${CMAKE_CURRENT_BINARY_DIR}/web-files")
file(MAKE_DIRECTORY "${web_files}/fonts")
# The page carries only the glyphs the game can show: every text of the game is Latin, so the
# fonts keep printable ASCII, Latin-1, general punctuation, arrows, ticks and the replacement
# mark. The outlines and the kerning pairs stay as they are, so text draws as on the desktop;
# the hinting goes, which our rasterizer never reads. A twentieth of the whole fonts' bytes.
find_program(RINGBLADE_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND "${RINGBLADE_FONT_PYTHON}" -c "import fontTools.subset" RESULT_VARIABLE no_fonttools
                OUTPUT_QUIET ERROR_QUIET)
if(no_fonttools)
  message(FATAL_ERROR "the web build subsets its fonts with fontTools: install python3-fonttools (scripts/setup-web.sh)")
endif()
set(web_glyphs "U+0020-007E,U+00A0-00FF,U+0131,U+0152-0153,U+2000-206F,U+2190-2193,U+2212,U+2713,U+2715,U+FFFD")
set(web_fonts "")
foreach(face DejaVuSans DejaVuSans-Bold)
  set(subset "${web_files}/fonts/${face}.ttf")
  add_custom_command(OUTPUT "${subset}"
    COMMAND "${RINGBLADE_FONT_PYTHON}" -m fontTools.subset "${RINGBLADE_FONT_SOURCE_DIR}/${face}.ttf"
            "--unicodes=${web_glyphs}" --layout-features=kern --no-hinting --drop-tables+=MATH,GSUB,FFTM
            "--output-file=${subset}"
    DEPENDS "${RINGBLADE_FONT_SOURCE_DIR}/${face}.ttf"
    COMMENT "Keeping the game's glyphs of ${face}" VERBATIM)
  list(APPEND web_fonts "${subset}")
endforeach()
add_custom_target(ringblade_web_fonts DEPENDS ${web_fonts})
file(GLOB table_files CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/data/*.json")
add_dependencies(ringblade_wasm ringblade_web_fonts)
set_property(TARGET ringblade_wasm APPEND PROPERTY LINK_DEPENDS ${table_files} ${web_fonts}
             "${CMAKE_CURRENT_SOURCE_DIR}/web/page/library_ringblade.js")

# Each file is packed by name in a sorted order (a folder would be packed in the order the file
# system lists it), so two builds of one commit give the same game.data.
set(web_preloads "")
foreach(table ${table_files})
  get_filename_component(name "${table}" NAME)
  list(APPEND web_preloads "SHELL:--preload-file ${table}@/data/${name}")
endforeach()
foreach(font ${web_fonts})
  get_filename_component(name "${font}" NAME)
  list(APPEND web_preloads "SHELL:--preload-file ${font}@/fonts/${name}")
endforeach()

set(web_exports "_main,_malloc,_free,_ringblade_web_set_hidden,_ringblade_web_set_turned_aside,_ringblade_web_stop_playing,_ringblade_web_back,_ringblade_web_scene_name,_ringblade_web_state_json,_ringblade_web_object_screen_rect,_ringblade_web_watch_replay,_ringblade_web_replay_state,_ringblade_web_frame_stats")
target_link_options(ringblade_wasm PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  "SHELL:--js-library ${CMAKE_CURRENT_SOURCE_DIR}/web/page/library_ringblade.js"
  -sEXPORTED_FUNCTIONS=${web_exports}
  "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString"
  ${web_preloads})
