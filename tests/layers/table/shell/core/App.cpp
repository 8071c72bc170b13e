int App() { return 0; }
