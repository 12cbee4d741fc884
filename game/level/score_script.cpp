#include "game/level/score_script.h"

std::int32_t ScoreScript::scoreValue = 0;
std::int32_t ScoreScript::highscoreValue = 1;
