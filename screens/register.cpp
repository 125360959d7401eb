#include "screens/register.h"

#include "platform/component_registry.h"
#include "screens/menu.h"
#include "screens/rules.h"
#include "screens/splash.h"
#include "screens/text_resource.h"

void registerScreenComponents() {
    platform::registerComponent<CSplash>("CSplash");
    platform::registerComponent<Menu>("Menu");
    platform::registerComponent<Rules>("Rules");
    platform::registerComponent<TextResource>("TextResource");
}
