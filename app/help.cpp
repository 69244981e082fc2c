#include "app/help.h"

#include <cstdio>

#include "kit/tx.h"

const char kHelpText[] =
    "Справка\n"
    "Клавиши увеличения и уменьшения кол-ва шариков - \n"
    "    стрелки\n"
    "Клавиши движения перегородки - \n"
    "    PageUp, PageDown, Home, End\n"
    "Клавиша остановки перегородки - \n"
    "    Insert\n"
    "Клавиши добавления шариков вверх или вниз - \n"
    "    O, L\n"
    "Клавиша очищения графика - \n"
    "    Delete\n"
    "Клавиша остановки очищения экрана - \n"
    "    Z\n"
    "Клавиша остановки рисования шариков - \n"
    "    Пробел\n"
    "Клавиша Остановки столкновения шариков - \n"
    "    Ctrl\n"
    "Клавиша завершения работы - \n"
    "    Escape\n"
    "\n\n\n\n";

void Help() {
    // puts adds the 25th line feed: the console moves by a whole window each frame.
    if (GetAsyncKeyState(VK_F1)) std::puts(kHelpText);
    else std::puts("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
}
