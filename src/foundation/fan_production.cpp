/*
 * Maps a reward slot to its enumerator's spelling; a value cast from outside the list matches no
 * case and yields "unknown".
 */
#include "foundation/fan_production.h"

const char* FANProduction::Name(AdRewarded slot) {
    switch (slot) {
        case AdRewarded::basic_rv: return "basic_rv";
        case AdRewarded::end_rv_cash: return "end_rv_cash";
        case AdRewarded::store_rv_cash: return "store_rv_cash";
        case AdRewarded::store_rv_rewp: return "store_rv_rewp";
        case AdRewarded::main_box_rv_time: return "main_box_rv_time";
    }
    return "unknown";
}
