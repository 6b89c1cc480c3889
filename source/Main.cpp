/*
 * Defines the single frame-rate counter reference shared by the whole program.
 */
#include "Main.hpp"

flx::Ref<flx::FlxBasic> Main::fpsVar;
