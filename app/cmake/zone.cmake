# Zone protocol and session: the UDP zone client, the decoders of every server message into
# immutable records, and the session controller that publishes them on streams.
find_package(Qt6 REQUIRED COMPONENTS Network)
virnak_app_library(app_zone
  SOURCES
    protocol/zone_packet.cpp
    protocol/zone_tokens.cpp
    protocol/welcome.cpp
    protocol/snapshot_decoder.cpp
    protocol/zone_line_decoders.cpp
    protocol/party_trade_decoders.cpp
    protocol/inventory_decoders.cpp
    protocol/zone_message.cpp
    net/zone_address.cpp
    net/udp_peer.cpp
    net/v5_zone_client.cpp
    state/zone_session_state.cpp
    state/zone_session_controller.cpp
  LIBS base Qt6::Core Qt6::Network QCoro6::Core)
