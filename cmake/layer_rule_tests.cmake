# The layer check refuses each kind of include it guards against, naming file and line, on a small
# tree of offences (tests/data/layer_rules), and lets src/platform and app/ include what they may.
set(layer_rules_fixture "${CMAKE_CURRENT_SOURCE_DIR}/tests/data/layer_rules")
function(ringblade_layer_rule_test name expected)
  add_test(NAME LayerRules.${name}
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${layer_rules_fixture} -P ${RINGBLADE_CHECK_LAYERS_SCRIPT})
  set_tests_properties(LayerRules.${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "${expected}"
    FAIL_REGULAR_EXPRESSION "(src/platform/(core|physics)|app)/[a-z_]+\\.h:[0-9]+: error")
endfunction()
ringblade_layer_rule_test(RefusesAnIncludeUpFromItsFolder
  "src/targets/reaches_up\\.h:4: error: quoted include \"\\.\\./gameplay/knife\\.h\" leaves its folder src/targets")
ringblade_layer_rule_test(RefusesAQuotedIncludeFoundBesideOutsideTheLayer
  "src/targets/reaches_through_link\\.h:2: error: quoted include \"gameplay_beside/knife\\.h\" is found beside the file as src/gameplay/knife\\.h")
ringblade_layer_rule_test(RefusesAnIncludeUpWithinTheEngine
  "src/platform/render/next_seam\\.h:3: error: quoted include \"\\.\\./core/log\\.h\" leaves its folder src/platform/render")
ringblade_layer_rule_test(RefusesBox2DInAGameFolder
  "src/gameplay/own_physics\\.h:3: error: <box2d/box2d\\.h> is a third-party header")
ringblade_layer_rule_test(RefusesEmscriptenInAGameFolder
  "src/frontend/calls_the_page\\.h:4: error: <emscripten\\.h> is a third-party header")
