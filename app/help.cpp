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
    "Нагрев и охлаждение газа (вверху - O, внизу - L) - \n"
    "    H, C\n"
    "Пауза, один кадр, анализ, запись отсчётов, окно - P, точка, F2, F5, F11\n"
    "Мышь: щелчок в сосуде - куда добавлять шарики, щелчок по кресту - выход\n";

void Help() {
    // The help's 23 lines and the line feed that puts adds fill the console's 25 rows
    // (the last one holds the cursor); the 25 line feeds of a frame without it move a whole window.
    if (GetAsyncKeyState(VK_F1)) std::puts(kHelpText);
    else std::puts("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
}
