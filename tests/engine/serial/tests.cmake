zelvan_tests(NAME engine_serial_tests DIRS engine/serial DEPS engine_serial)
target_compile_definitions(engine_serial_tests PRIVATE
  GRAPH_PEER_SOURCE="${CMAKE_CURRENT_SOURCE_DIR}/engine/serial/GraphPeer.cs"
  GRAPH_PEER_DIR="${CMAKE_CURRENT_BINARY_DIR}/graph_peer")
