#pragma once
// Registers the progress bar views and the sort pop-up content that both screens share
// with the runtime (creation by name, outlets, actions), and the palette colours their
// interface files name.

void registerProgressAndSortClasses();
