/*
 * Declares the one call that enters the screen components in the registry.
 */
#pragma once

void registerScreenComponents();
