/*
 * Registers the network test screen's component under the name "SampleScene".
 */
#include "net/register.h"

#include "net/sample_scene.h"
#include "platform/engine/component_registry.h"

void registerNetComponents() {
    platform::registerComponent<net::SampleScene>("SampleScene");
}
