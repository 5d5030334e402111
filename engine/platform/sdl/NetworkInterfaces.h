#pragma once
// The desktop's answer to "is the network reachable": some interface other than loopback
// is up and running. Installed as the host's network probe while the window is open.
namespace Engine {

bool AnyNetworkInterfaceUp();

}  // namespace Engine
