int Frame() { return 0; }
