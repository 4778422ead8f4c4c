// Scene builders are registered here as the game grows.
