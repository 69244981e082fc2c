#include "view/texts.h"

namespace {

// Set before the first frame from the command line or the environment, or by the page's switch.
language_t current = language_t::russian;

const texts_t kRussian = {
    "*",
    "сверху",
    "снизу",
    "в сумме / в среднем",
    "количество шариков",
    "температура",
    "давление",

    "Газ в сосуде с подвижной перегородкой",
    "шарики — молекулы газа, серая перегородка движется от их ударов",
    "Верхняя часть сосуда",
    "Нижняя часть сосуда",
    "температура",
    "давление",
    "время",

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
    "Нагрев и охлаждение газа (вверху - O, внизу - L) - H, C\n"
    "Пауза, один кадр, анализ, запись отсчётов, окно - P, точка, F2, F5, F11\n"
    "Мышь: левая кнопка, нажатая в части сосуда, - туда шарики, H и C (как O, L)\n"
    "Эта справка - F1; щелчок по кресту - выход\n",

    "Системная ошибка (%s). Приносим извинения за внезапное завершение программы",
    "Windows",
    "фон не найден",
    "картинка баллона не найдена",

    {"файл не найден", "символьные ссылки на пути к файлу образуют петлю",
     "это не обычный файл, а папка, устройство или канал", "файл не удаётся открыть или прочитать",
     "файл или картинка в нём больше допустимого размера", "заголовок файла не читается: это не картинка BMP",
     "картинка BMP такого вида не поддерживается (нужны 24 или 32 бита без сжатия)",
     "файл обрезан: в нём меньше точек картинки, чем сказано в заголовке", "не хватает памяти для картинки"},

    "Отсчёты (%zu) записаны в файл %s",
    "; ещё %lld отсчётов не поместились в память",
    "Не удалось записать отсчёты в %s (%s). Отсчёты не потеряны: программа хранит их в памяти, и F5 "
    "попробует "
    "записать их снова.",
    "папку %s",
    "рабочую папку",
    "Не удалось записать отсчёты: рабочая папка программы%s удалена (%s). Отсчёты не потеряны: программа "
    "хранит их "
    "в памяти до конца работы.",

    "ПАУЗА",
    "P — продолжить, точка — один кадр",

    {"Верхняя часть сосуда: шариков %d", "Нижняя часть сосуда: шариков %d"},
    "средняя энергия шарика Eср = %s",
    "давление: по ударам %s, идеальный газ %s",
    "отношение давлений %s (диски: %s площади)",
    "Перегородка: кинетическая энергия %s = работа газа над ней %s + работа клавиш %s",
    "энергия шарика E / средняя энергия Eср",
    "столбики: доля шариков",
    "линия: закон exp(-E/Eср)/Eср",
    "Энергия газа: первый закон",
    {"в начале (или после Delete)", "+ теплота (H, C)", "+ работа перегородки над газом",
     "+ энергия добавленных шариков", "- энергия убранных шариков", "= энергия сейчас"},
    "Энергия шарика E = m·v^2/2; «температура» в таблице — сумма m·v^2, то есть 2·сумма E. В равновесии "
    "доля шариков с энергией около E следует закону exp(-E/Eср)/Eср при любых массах шариков.\n"
    "«Давление» в таблице — сумма |m·v| шариков, ударивших перегородку за 30 кадров; тяжёлая перегородка "
    "получает почти вдвое больше. Сила на пиксель её длины: 2·давление / (30 · 650). Идеальный газ давит "
    "N·Eср / S, S — площадь части сосуда; оба давления — средние за 300 кадров. Отношение больше 1, "
    "когда шарикам тесно: диски занимают место.\n"
    "Удары шариков друг о друга и о стенки упругие: энергию газа меняют только нагрев и охлаждение, "
    "работа перегородки и шарики, которых добавили или убрали.",

    "кадр",
    {"сверху", "снизу"},
    {"шариков", "температура", "давление", "средняя энергия", "площадь",
     "давление / давление идеального газа", "энергия газа", "энергия в начале", "теплота",
     "работа перегородки", "энергия добавленных шариков", "энергия убранных шариков"},

    "как запускать: gas [--window [ШИРИНАxВЫСОТА]] [--lang en|ru] [--script СЦЕНАРИЙ] [--help] [--version]",
    "неизвестный параметр \"%s\"",
    "лишнее \"%s\"",
    "неверный размер окна \"%s\" (каждая сторона от %d до %d пикселей)",
    "неизвестный язык \"%s\" (есть en и ru)",

    "Газ в сосуде: шарики летают, ударяются о стенки, друг о друга и о подвижную перегородку.\n"
    "\n"
    "  --window [ШИРИНАxВЫСОТА]  обычное окно вместо всего экрана: 1280x720 или заданного\n"
    "                            размера, каждая сторона от %d до %d пикселей\n"
    "  --lang en|ru              язык программы: en — английский, ru — русский (без этого\n"
    "                            параметра — язык системы из LC_ALL, LC_MESSAGES, LANG)\n"
    "  --script СЦЕНАРИЙ         сначала проиграть сценарий нажатий, как у gas-record --input\n"
    "                            (например \"0-59:Right 60:F2\"), потом управлять самому\n"
    "  --help                    показать эту справку и выйти\n"
    "  --version                 показать версию программы и выйти\n"
    "\n"
    "Клавиши показывает F1 в программе; все они описаны в man gas.\n",
    "у параметра \"%s\" нет значения",
    "параметру \"%s\" значение не нужно",
    "неясный параметр \"%s\": подходят %s",
    "параметр \"%s\" указан дважды",
    "неверный сценарий в --script: %s",
};

const texts_t kEnglish = {
    "*",
    "top",
    "bottom",
    "total / average",
    "number of balls",
    "temperature",
    "pressure",

    "A gas in a vessel with a moving partition",
    "balls are the gas's molecules; the grey partition moves as they strike it",
    "Upper part of the vessel",
    "Lower part of the vessel",
    "temperature",
    "pressure",
    "time",

    "Help\n"
    "Keys to add and remove balls - \n"
    "    arrows\n"
    "Keys to move the partition - \n"
    "    PageUp, PageDown, Home, End\n"
    "Key to stop the partition - \n"
    "    Insert\n"
    "Keys to add balls at the top or at the bottom - \n"
    "    O, L\n"
    "Key to clear the graph - \n"
    "    Delete\n"
    "Key to stop clearing the screen - \n"
    "    Z\n"
    "Key to stop drawing the balls - \n"
    "    Space\n"
    "Key to stop the balls colliding - \n"
    "    Ctrl\n"
    "Key to quit - \n"
    "    Escape\n"
    "Heat and cool the gas (top - O, bottom - L) - H, C\n"
    "Pause, one frame, analysis, save the samples, window - P, period, F2, F5, F11\n"
    "Mouse: the left button held in a part - new balls, H and C go there (as O, L)\n"
    "This help - F1; click the cross - quit\n",

    "System error (%s). We are sorry that the program has to stop so suddenly",
    "Windows",
    "no background picture",
    "no balloon picture",

    {"no such file", "the symbolic links on the way to the file go round in a loop",
     "it is not a plain file but a folder, a device or a pipe", "the file cannot be opened or read",
     "the file, or the picture in it, is larger than allowed",
     "the file's header cannot be read: it is not a BMP picture",
     "a BMP picture of this kind is not read (it must have 24 or 32 bits, uncompressed)",
     "the file is cut off: it holds fewer pixels than its header says",
     "there is not enough memory for the picture"},

    "The samples (%zu) were written to the file %s",
    "; %lld more samples did not fit in memory",
    "The samples could not be written to %s (%s). They are not lost: the program keeps them in memory, and "
    "F5 will "
    "try to write them again.",
    "the folder %s",
    "the working folder",
    "The samples could not be written: the program's working folder%s was removed (%s). They are not lost: "
    "the "
    "program keeps them in memory until it ends.",

    "PAUSED",
    "P — go on, period — one frame",

    {"Upper part of the vessel: %d balls", "Lower part of the vessel: %d balls"},
    "mean energy of a ball Eav = %s",
    "pressure: from the strikes %s, ideal gas %s",
    "pressure ratio %s (discs cover %s of the area)",
    "Partition: kinetic energy %s = work of the gas on it %s + work of the keys %s",
    "energy of a ball E / mean energy Eav",
    "bars: share of the balls",
    "line: the law exp(-E/Eav)/Eav",
    "Energy of the gas: the first law",
    {"at the start (or after Delete)", "+ heat (H, C)", "+ work of the partition on the gas",
     "+ energy of the balls added", "- energy of the balls removed", "= energy now"},
    "A ball's energy is E = m·v^2/2; the table's \"temperature\" is the sum of m·v^2 over a part of the "
    "vessel, that is 2·sum of E. In equilibrium in two dimensions the share of balls with an energy near E "
    "follows the law exp(-E/Eav)/Eav whatever the balls' masses.\n"
    "The table's \"pressure\" is the sum of |m·v| of the balls that struck the partition in 30 frames, "
    "before "
    "the exchange; the heavy partition gets almost twice as much. Force per pixel of its length: "
    "2·pressure / (30 · 650). An ideal gas in two dimensions pushes N·Eav / S, S the area of its part of "
    "the vessel; both pressures are means over 300 frames. The ratio is above 1 when the balls are crowded: "
    "their discs take room.\n"
    "Balls bounce off each other and off the walls elastically: only heating and cooling, the work of the "
    "partition and the balls added or removed change the gas's energy.",

    "frame",
    {"top", "bottom"},
    {"balls", "temperature", "pressure", "mean energy", "area", "pressure / ideal gas pressure", "gas energy",
     "energy at the start", "heat", "work of the partition", "energy of the balls added",
     "energy of the balls removed"},

    "usage: gas [--window [WIDTHxHEIGHT]] [--lang en|ru] [--script SCRIPT] [--help] [--version]",
    "unknown option \"%s\"",
    "unexpected \"%s\"",
    "bad window size \"%s\" (each side %d to %d pixels)",
    "unknown language \"%s\" (there are en and ru)",

    "A gas in a vessel: balls fly, strike the walls, each other and a moving partition.\n"
    "\n"
    "  --window [WIDTHxHEIGHT]  an ordinary window instead of the whole screen: 1280x720,\n"
    "                           or of that size, each side %d to %d pixels\n"
    "  --lang en|ru             the program's language: en English, ru Russian (without it,\n"
    "                           the system's, from LC_ALL, LC_MESSAGES, LANG)\n"
    "  --script SCRIPT          first play a script of keys and mouse, as gas-record --input\n"
    "                           takes it (such as \"0-59:Right 60:F2\"), then the controls are yours\n"
    "  --help                   show this help and end\n"
    "  --version                show the program's version and end\n"
    "\n"
    "F1 in the program shows the keys; man gas tells them all.\n",
    "option \"%s\" needs a value",
    "option \"%s\" takes no value",
    "ambiguous option \"%s\": it may be %s",
    "option \"%s\" is given twice",
    "bad script in --script: %s",
};

}  // namespace

language_t Language() {
    return current;
}

void SetLanguage(language_t language) {
    current = language;
}

bool ReadLanguage(const std::string& code, language_t* language) {
    if (code == "en")
        *language = language_t::english;
    else if (code == "ru")
        *language = language_t::russian;
    else
        return false;
    return true;
}

language_t LanguageFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value)
            return value[0] == 'r' && value[1] == 'u' ? language_t::russian : language_t::english;
    return language_t::english;
}

csv_format_t CsvFormatOf(language_t language) {
    return language == language_t::russian ? csv_format_t{';', ','} : csv_format_t{',', '.'};
}

const texts_t& TextsOf(language_t language) {
    return language == language_t::russian ? kRussian : kEnglish;
}

const texts_t& Texts() {
    return TextsOf(current);
}
