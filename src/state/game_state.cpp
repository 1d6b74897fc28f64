/*
 * Defines the game's shared globals; with static storage and no initialisers, they are zero before
 * any code runs.
 */
#include "state/game_state.hpp"

namespace zelbrock {

unsigned char map[kBoardColumns][kBoardRows];
shapetype activeshape;
uint32_t score;
int16_t lines_cleared;
int16_t level;
int16_t starting_level;
unsigned char game_style;
double starting_delay;
double delay_size;
int16_t zerox, zeroy;
unsigned char chunkpic[9][44];
unsigned char backgpic[3][3002];

}  // namespace zelbrock
