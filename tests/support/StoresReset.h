#pragma once

/** Puts both stores back as they are at creation: no records, no IR list, no favourites, no
    volume, no selected IR row. */
void resetStoresForTesting();
