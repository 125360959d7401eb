#pragma once

// Registers the component types of the table scene and its templates by their data names.
void registerTableComponents();
