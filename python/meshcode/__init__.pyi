# Types of the package meshcode, for editors and type checkers.
from decimal import Decimal
from typing import Any, Literal, Mapping, NamedTuple, Sequence, overload

import numpy as np
import numpy.typing as npt

from ._core import MeshCodeError as MeshCodeError, __version__ as __version__

LEVELS: tuple[str, ...]
MAX_CELLS: int

Level = Literal["1", "2", "5x", "2x", "3", "4", "5", "6", 1, 2, 3, 4, 5, 6]
Errors = Literal["raise", "none"]
Coordinate = float | int | str | Decimal
Coordinates = npt.ArrayLike
Code = str | int

class Pairs(NamedTuple):
    index: npt.NDArray[np.int64]
    code: npt.NDArray[np.str_]

class Counts(NamedTuple):
    code: npt.NDArray[np.str_]
    count: npt.NDArray[np.int64]
    sums: npt.NDArray[np.float64] | npt.NDArray[np.int64] | None
    left_out: int

@overload
def to_code(lat: Coordinate, lon: Coordinate, level: Level = ..., *, errors: Errors = ...) -> str | None: ...
@overload
def to_code(lat: Coordinates, lon: Coordinates, level: Level = ..., *, errors: Errors = ...) -> npt.NDArray[np.str_]: ...
@overload
def bounds(code: Code) -> tuple[float, float, float, float]: ...
@overload
def bounds(code: Sequence[Code] | npt.ArrayLike) -> npt.NDArray[np.float64]: ...
@overload
def center(code: Code) -> tuple[float, float]: ...
@overload
def center(code: Sequence[Code] | npt.ArrayLike) -> npt.NDArray[np.float64]: ...
@overload
def level(code: Code) -> str: ...
@overload
def level(code: Sequence[Code] | npt.ArrayLike) -> npt.NDArray[np.str_]: ...
@overload
def parent(code: Code, level: Level) -> str: ...
@overload
def parent(code: Sequence[Code] | npt.ArrayLike, level: Level) -> npt.NDArray[np.str_]: ...
@overload
def children(code: Code, level: Level) -> npt.NDArray[np.str_]: ...
@overload
def children(code: Sequence[Code] | npt.ArrayLike, level: Level) -> Pairs: ...
@overload
def neighbours(code: Code, distance: int = ..., *, max_cells: int = ...) -> npt.NDArray[np.str_]: ...
@overload
def neighbours(code: Sequence[Code] | npt.ArrayLike, distance: int = ..., *, max_cells: int = ...) -> Pairs: ...
def cover(area: tuple[Coordinate, Coordinate, Coordinate, Coordinate] | Mapping[str, Any] | Any, level: Level = ...,
          *, max_cells: int = ...) -> npt.NDArray[np.str_]: ...
def count(lat: Coordinates, lon: Coordinates, level: Level = ..., weights: npt.ArrayLike | None = ...,
          *, errors: Errors = ...) -> Counts: ...
def cells_frame(codes: Sequence[Code] | npt.ArrayLike, crs: str = ...) -> Any: ...  # geopandas.GeoDataFrame
def codes_of_points(points: Any, level: Level = ..., *, errors: Errors = ...) -> npt.NDArray[np.str_]: ...
