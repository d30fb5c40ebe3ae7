// One frame of each game state: the loading screen, and the main game in its fixed order.
#pragma once

void loadingScreenStateGameLoop();
void mainGameStateGameLoop();
