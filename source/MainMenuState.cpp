/*
 * Defines the version text as one changeable string, shared program-wide.
 */
#include "MainMenuState.hpp"

std::string MainMenuState::trelkEngineVersion = "0.4";
