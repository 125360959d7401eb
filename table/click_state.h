#pragma once

// The pointer phase recorded by the GUI events and consumed by the table's frame step.
enum class ClickState { None = 0, Began = 1, Moved = 2, Ended = 3 };
